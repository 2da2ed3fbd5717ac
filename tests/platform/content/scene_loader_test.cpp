/*
 * Checks how JSON scene text becomes objects, components and references. Text is loaded into a
 * staging scene, where the tests read the fields back, and adopting that scene into a live one is
 * what brings its components to life. A described test component covers the supported kinds of
 * field, and templates come from files in a scratch content folder. Failing input must give a
 * message that leads to the spot and must leave nothing built.
 */
#include "platform/content/scene_loader.h"

#include "platform/content/content_paths.h"
#include "platform/scene/reflection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ph {
namespace {

// A plain struct used as the element of a list field; its fields are described the same way as a
// component's, so errors can point inside it, as in "route[0].waypoint".
struct RouteStop {
    static constexpr const char* kStructName = "RouteStop";
    Ref<Transform> waypoint;
    float intervalTime = 0.f;
    static void Describe(StructBuilder<RouteStop>& b) {
        b.Field("waypoint", &RouteStop::waypoint).Field("intervalTime", &RouteStop::intervalTime);
    }
};

class Walker : public Component {
public:
    float speed = 1.f;
    int count = 0;
    bool loud = false;
    std::string label;
    Vec3 offset{0.f};
    Vec4 colour{1.f};
    Quat turn = IdentityQuat();
    // All three are written as object paths in JSON. The reference's type decides what is taken
    // from the object found there: the object itself, its transform, or its component of that
    // type.
    Ref<GameObject> target;
    Ref<Transform> eye;
    Ref<Walker> buddy;
    std::vector<RouteStop> route;
    std::vector<float> weights;
    // Written as a template's name; nothing is built from it until someone instantiates it.
    TemplateRef dropPre;
    // Counts births. It is left out of Describe, so a scene file cannot set it.
    int created = 0;
    void OnCreate() override { ++created; }

    static void Describe(TypeBuilder<Walker>& t) {
        t.Field("speed", &Walker::speed)
            .Field("count", &Walker::count)
            .Field("loud", &Walker::loud)
            .Field("label", &Walker::label)
            .Field("offset", &Walker::offset)
            .Field("colour", &Walker::colour)
            .Field("turn", &Walker::turn)
            .Field("target", &Walker::target)
            .Field("eye", &Walker::eye)
            .Field("buddy", &Walker::buddy)
            .Field("route", &Walker::route)
            .Field("weights", &Walker::weights)
            .Field("dropPre", &Walker::dropPre);
    }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.Add<Walker>("Walker");
        root = std::filesystem::temp_directory_path() / ("ph_content_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "templates");
        ContentPaths::SetRoot(root.string());
        // The library is shared by the whole process, so templates from an earlier test's folder
        // must go before these files are used.
        TemplateLibrary::Global().Clear();
        Write("templates/Crumb.json",
              R"({"name": "Crumb", "tag": "Foods", "components": [{"type": "Walker", "speed": 3}]})");
        // The paths are relative to the template's root: "." is the root itself and "Body/Eye"
        // lies below it, whatever the instance is called.
        Write("templates/Critter.json", R"({
            "name": "Critter",
            "children": [ {"name": "Body", "children": [ {"name": "Eye"} ]} ],
            "components": [ {"type": "Walker", "eye": "Body/Eye", "target": ".", "dropPre": "Crumb"} ] })");
    }
    void TearDown() override {
        TemplateLibrary::Global().Clear();
        ContentPaths::SetRoot(PESTHOUSE_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

    TypeRegistry registry;
    std::filesystem::path root;
};

TEST_F(SceneLoaderTest, SetsFieldsResolvesReferencesAndInstantiatesTemplates) {
    // Hero refers to "Pet", which is written after it, so references can only be resolved once all
    // the objects exist. Pet also takes a new name and two overrides, one aimed at a child by path
    // and one at a component's field.
    const char* text = R"({
      "name": "Fixture",
      "objects": [
        {"name": "Route", "children": [ {"name": "P0", "position": [1, 0, 0]}, {"name": "P1", "position": [2, 0, 0]} ]},
        {"name": "Hero", "tag": "Player", "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": 2,
         "components": [ {"type": "Walker", "speed": 2.5, "count": 3, "loud": true, "label": "你好",
                          "offset": [1, 2, 3], "colour": [0.5, 0.5, 0.5], "turn": [0, 180, 0],
                          "target": "Route", "eye": "Route/P1", "buddy": "Pet",
                          "route": [ {"waypoint": "Route/P0", "intervalTime": 1.5}, {"waypoint": "Route/P1"} ],
                          "weights": [0, 0.4, 1] } ] },
        {"template": "Critter", "name": "Pet", "position": [5, 0, 5],
         "overrides": [ {"path": "Body", "tag": "Biology"}, {"component": "Walker", "fields": {"speed": 9}} ]}
      ]})";
    Scene staging;
    ASSERT_TRUE(SceneLoader(registry).LoadText(text, "fixture.json", staging).ok());
    EXPECT_EQ(staging.name(), "Fixture");

    GameObject* hero = staging.FindByPath("Hero");
    ASSERT_NE(hero, nullptr);
    auto* w = hero->GetComponent<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->created, 0) << "nothing is born before the scene is adopted";
    EXPECT_EQ(w->speed, 2.5f);
    EXPECT_EQ(w->count, 3);
    EXPECT_TRUE(w->loud);
    EXPECT_EQ(w->label, "你好");
    EXPECT_EQ(w->offset, Vec3(1, 2, 3));
    // Three numbers are given and the alpha ends up as 1.
    EXPECT_EQ(w->colour, Vec4(0.5f, 0.5f, 0.5f, 1.f));
    // "turn" is given in degrees about each axis: 180 about y sends (0, 0, 1) to (0, 0, -1). The
    // tolerance covers rounding in the sine and cosine.
    EXPECT_NEAR((w->turn * Vec3(0, 0, 1)).z, -1.f, 1e-5f);
    EXPECT_EQ(hero->tag(), "Player");
    // A single number for the scale applies to all three axes.
    EXPECT_EQ(hero->transform().localScale(), Vec3(2.f));
    EXPECT_EQ(w->target.get(), staging.FindByPath("Route"));
    // Compared by address, so an equal transform on another object would not pass.
    EXPECT_EQ(w->eye.get(), &staging.FindByPath("Route/P1")->transform());
    ASSERT_EQ(w->route.size(), 2u);
    EXPECT_EQ(w->route[0].waypoint.get(), &staging.FindByPath("Route/P0")->transform());
    EXPECT_EQ(w->route[0].intervalTime, 1.5f);
    EXPECT_EQ(w->weights, (std::vector<float>{0.f, 0.4f, 1.f}));

    GameObject* pet = staging.FindByPath("Pet");
    ASSERT_NE(pet, nullptr);
    auto* petWalker = pet->GetComponent<Walker>();
    // The instance is found by the name the scene gave it, not by the template's "Critter".
    EXPECT_EQ(w->buddy.get(), petWalker);
    EXPECT_EQ(petWalker->speed, 9.f) << "override applied";
    EXPECT_EQ(petWalker->eye.get(), &staging.FindByPath("Pet/Body/Eye")->transform())
        << "template-relative path";
    EXPECT_EQ(petWalker->target.get(), pet) << "\".\" is the instance root";
    EXPECT_EQ(staging.FindByPath("Pet/Body")->tag(), "Biology");
    EXPECT_EQ(pet->transform().position(), Vec3(5, 0, 5));
    ASSERT_TRUE(petWalker->dropPre);

    Scene live;
    // Adopting moves the objects and does not copy them: the pointers taken from the staging scene
    // stay valid and now show one birth.
    live.Adopt(staging);
    EXPECT_EQ(w->created, 1);
    // Crumb's file is reached through the name stored in Critter's field, so its tag proves that
    // the right template was built.
    GameObject* crumb = live.Instantiate(petWalker->dropPre, {1, 2, 3}, IdentityQuat());
    ASSERT_NE(crumb, nullptr);
    EXPECT_EQ(crumb->tag(), "Foods");
    EXPECT_EQ(crumb->GetComponent<Walker>()->created, 1) << "instantiated objects are born at once";
    EXPECT_EQ(crumb->transform().position(), Vec3(1, 2, 3));
}

TEST_F(SceneLoaderTest, BrokenFilesFailWithFileJsonPathAndExpectationAndBuildNothing) {
    // Has the same mistake as one of the inline cases, but inside a template, so the message must
    // name this file as well.
    Write("templates/Broken.json", R"({"components": [{"type": "Walker", "speed": "fast"}]})");
    struct Case {
        const char* text;
        // Each must occur somewhere in the message, in any order.
        std::vector<std::string> mustMention;
    };
    // The cases cover names that are not registered, values of the wrong type, references that
    // lead nowhere, template trouble and text that is no scene at all. A path can fail in two
    // ways: "Nowhere/X" matches no object, while "A" exists but has no Walker to refer to.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Jetpack"} ]} ]})",
         {"$.objects[0].components[0].type", "unknown component type 'Jetpack'"}},
        {R"({"objects": [ {"components": [ {"type": "Walker", "sped": 1} ]} ]})",
         {"$.objects[0].components[0].sped", "unknown field 'sped'"}},
        {R"({"objects": [ {"components": [ {"type": "Walker", "speed": "fast"} ]} ]})",
         {"$.objects[0].components[0].speed", "expected a number, got a string"}},
        {R"({"objects": [ {"name": "A"}, {"children": [ {"components": [ {"type": "Walker", "target": "Nowhere/X"} ]} ]} ]})",
         {"$.objects[1].children[0].components[0].target", "no object at path 'Nowhere/X'"}},
        {R"({"objects": [ {"components": [ {"type": "Walker", "buddy": "A"} ]}, {"name": "A"} ]})",
         {"buddy", "no component of the referenced type"}},
        {R"({"objects": [ {"components": [ {"type": "Walker", "offset": [1, 2]} ]} ]})",
         {"offset", "[x, y, z]"}},
        {R"({"objects": [ {"components": [ {"type": "Walker", "route": [ {"waypoint": 3} ]} ]} ]})",
         {"route[0].waypoint", "expected an object path"}},
        {R"({"objects": [ {"template": "Missing"} ]})", {"$.objects[0].template", "no template file"}},
        {R"({"objects": [ {"template": "Broken"} ]})", {"Broken.json", "expected a number"}},
        {R"({"objects": [ {"name": "A", "colour": [1, 1, 1]} ]})",
         {"$.objects[0].colour", "unknown object key"}},
        {R"({"objects": [ {"name": "A"} ], )", {"broken.json", "not valid JSON"}},
        {R"([1, 2])", {"$", "expected a scene object"}},
    };
    for (const Case& c : cases) {
        Scene staging;
        const Status r = SceneLoader(registry).LoadText(c.text, "broken.json", staging);
        EXPECT_FALSE(r.ok()) << c.text;
        for (const std::string& word : c.mustMention)
            EXPECT_NE(r.message().find(word), std::string::npos)
                << "message: " << r.message() << "\nwanted: " << word;
        // The search is case-sensitive, so the template's "Broken.json" does not satisfy this: an
        // error inside a template must name the scene that used it too.
        EXPECT_NE(r.message().find("broken.json"), std::string::npos) << r.message();
        // In some cases a valid object "A" stands before the broken one, so an empty scene shows
        // that earlier work is discarded as well.
        EXPECT_EQ(staging.objectCount(), 0u) << "no half-loaded scene: " << c.text;
    }
}

TEST_F(SceneLoaderTest, AFailedSwitchKeepsTheCurrentSceneRunning) {
    std::filesystem::create_directories(root / "scenes");
    Write("scenes/Good.json", R"({"objects": [ {"name": "Keeper", "components": [ {"type": "Walker"} ]} ]})");
    Write("scenes/Bad.json", R"({"objects": [ {"components": [ {"type": "Nope"} ]} ]})");
    Scene live;
    // Scenes are given by bare name here: "Good" leads to scenes/Good.json under the content root.
    ASSERT_TRUE(SceneLoader::LoadAndSwitch("Good", live, registry).ok());
    const Status bad = SceneLoader::LoadAndSwitch("Bad", live, registry);
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.message().find("Bad.json"), std::string::npos);
    // No frame runs between the two calls, so the first switch had already taken effect when it
    // returned and the second left it alone.
    EXPECT_NE(live.Find("Keeper"), nullptr);
}

}  // namespace
}  // namespace ph
