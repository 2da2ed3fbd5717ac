#pragma once
// What a test driving the browser page may ask the running game: where a UI object is on the
// screen, where a tagged object stands and what its animator plays, and the scene's navmesh's
// answers to a table of queries. Read-only; every answer is one line of JSON.
//
// Questions, one per call:
//   ui PATH       the first active UI object whose path ends with PATH ("Mode1/Attack"):
//                 {"found":true,"x0":..,"y0":..,"x1":..,"y1":..} in drawable pixels, origin bottom left
//   object TAG    the first active object with the tag: {"found":true,"name":..,"x":..,"y":..,"z":..,
//                 "state":..} (state: the current animator state on it or below it, "" without one)
//   nav\nLINES    the scene's navmesh runs the query lines (see nav_query_table.h):
//                 {"found":true,"answers":"..."}
// Anything else: {"found":false,"error":"..."}.
//
// In the browser build the page calls ph_probe(question) (exported by this library); elsewhere
// nothing calls it.

#include "platform/scene/scene.h"

#include <string>

namespace ph {

std::string AnswerProbe(Scene& scene, const std::string& question);

// Makes the scene the one the page's questions are about (the browser build only; a no-op
// elsewhere). The scene must outlive the page, as the browser's frame loop's scene does.
void AttachPageProbe(Scene& scene);

}  // namespace ph
