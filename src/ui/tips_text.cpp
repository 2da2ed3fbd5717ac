/*
 * Loads named tip lists from JSON and keeps them in one shared map. Get calls Read only for a name
 * the map lacks, and Read gives back a filled asset or null. The pointer handed out is to the
 * map's own object, so a startIndex changed through it is still there at the next Get.
 */
#include "ui/tips_text.h"

#include "platform/content/content_file.h"
#include "platform/content/content_paths.h"
#include "platform/scene/debug_log.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>

namespace ph {
namespace {

std::map<std::string, std::unique_ptr<TipsText>>& Assets() {
    static std::map<std::string, std::unique_ptr<TipsText>> assets;
    return assets;
}

std::unique_ptr<TipsText> Read(const std::string& name) {
    const std::string path = ContentPaths::Root() + "/tips/" + name + ".json";
    Result<std::string> file = content::ReadFile(path);
    Result<nlohmann::json> parsed =
        file.ok() ? content::ParseJson(*file, path) : Result<nlohmann::json>(file.status());
    if (!parsed.ok()) {
        Debug::LogError("tips asset: " + parsed.message());
        return nullptr;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("text") || !j["text"].is_array()) {
        Debug::LogError("tips asset " + path + ": expected an object with an array \"text\"");
        return nullptr;
    }
    auto asset = std::make_unique<TipsText>();
    asset->name = name;
    for (const auto& t : j["text"])
        if (t.is_string()) asset->text.push_back(t.get<std::string>());
    if (asset->text.empty()) {
        Debug::LogError("tips asset " + path + ": holds no tip");
        return nullptr;
    }
    if (j.contains("startIndex") && j["startIndex"].is_number_integer()) {
        const int start = j["startIndex"].get<int>();
        // The range is that of the kept strings, after other entries were dropped: with 3 tips, 2
        // stays, while 3 or -1 becomes 0.
        asset->startIndex = start >= 0 && start < static_cast<int>(asset->text.size()) ? start : 0;
    }
    return asset;
}

}  // namespace

TipsText* TipsText::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& assets = Assets();
    auto it = assets.find(name);
    // A failed read is remembered too, so it is reported once.
    if (it == assets.end()) it = assets.emplace(name, Read(name)).first;
    return it->second.get();
}

// Destroys the assets, so pointers from earlier Get calls must not be used afterwards; failed
// names are read again too.
void TipsText::ClearAll() { Assets().clear(); }

}  // namespace ph
