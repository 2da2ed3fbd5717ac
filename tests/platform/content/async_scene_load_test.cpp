/*
 * Drives asynchronous scene loads from JSON files in a scratch content folder and checks what the
 * running scene sees meanwhile. The fixture's component appends its lifecycle hooks to one global
 * list, from which the tests read the order of events. Tests create a load, run frames of the live
 * scene and poll the load between them; once activation is allowed, a poll followed by a frame
 * completes the switch. Load steps and the content root are shared by the whole process, so the
 * fixture restores them after each test.
 */
#include "platform/content/async_scene_load.h"

#include "platform/content/content_paths.h"
#include "platform/content/load_steps.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ph {
namespace {

// Entries are the component's id plus the hook, such as "a.create", in the order the hooks ran.
std::vector<std::string> g_hooks;

class Marker : public Component {
public:
    std::string id;
    void OnCreate() override { g_hooks.push_back(id + ".create"); }
    void OnStart() override { g_hooks.push_back(id + ".start"); }
    void OnTick() override { g_hooks.push_back(id + ".tick"); }
    void OnDestroy() override { g_hooks.push_back(id + ".destroy"); }
    static void Describe(TypeBuilder<Marker>& t) { t.Field("id", &Marker::id); }
};

class AsyncSceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        g_hooks.clear();
        registry.Add<Marker>("Marker");
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = std::filesystem::temp_directory_path() / ("ph_async_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        ContentPaths::SetRoot(root.string());
        // Two objects, so a test can tell that a hook has run on both before the next hook runs on
        // either.
        std::ofstream(root / "scenes/Next.json") << R"({"name": "Next", "objects": [
            {"name": "A", "components": [{"type": "Marker", "id": "a"}]},
            {"name": "B", "components": [{"type": "Marker", "id": "b"}]} ]})";
        // Valid JSON, but "Nope" is never registered, so the load fails while building and not
        // while parsing.
        std::ofstream(root / "scenes/Broken.json")
            << R"({"objects": [ {"components": [{"type": "Nope"}]} ]})";
        // "Old" is what a switch must destroy and "Keeper" is what it must carry over.
        live.NewObject("Old")->AddComponent<Marker>()->id = "old";
        GameObject* keeper = live.NewObject("Keeper");
        live.DontDestroyOnLoad(keeper);
    }
    void TearDown() override {
        // Steps capture locals of the test by reference, so they must not stay registered once the
        // test body has returned.
        LoadSteps::Clear();
        ContentPaths::SetRoot(PESTHOUSE_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
    // Gives up quietly after 2000 frames, so callers must check the condition again afterwards.
    // The condition is evaluated before each frame, so one that polls the load does it just ahead
    // of the frame. The sleep gives a worker thread time to get on.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            live.Frame(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    TypeRegistry registry;
    std::filesystem::path root;
    Scene live;
};

TEST_F(AsyncSceneLoadTest, BuildsOffTheMainThreadWaitsAtTheGateThenSwitches) {
    std::thread::id stepThread;
    LoadSteps::Add("bake", [&](Scene& staging, const std::function<void(float)>& progress) {
        stepThread = std::this_thread::get_id();
        EXPECT_NE(staging.FindByPath("A"), nullptr) << "steps see the built objects";
        progress(1.f);
        return Status{};
    });
    AsyncSceneLoad load("Next", registry);
    // The condition only reads the progress: the worker reaches 0.9 without being polled.
    FramesUntil([&] { return load.progress() >= 0.9f; });
    EXPECT_NE(stepThread, std::this_thread::get_id());
    // Ten more polls and frames with activation still off must change nothing, neither the
    // progress nor the live scene.
    for (int i = 0; i < 10; ++i) {
        load.Poll(live);
        live.Frame(1 / 60.f);
    }
    EXPECT_FALSE(load.isDone()) << "held at the activation gate";
    EXPECT_FLOAT_EQ(load.progress(), 0.9f);
    EXPECT_NE(live.Find("Old"), nullptr);

    load.allowSceneActivation = true;
    load.Poll(live);
    live.Frame(1 / 60.f);  // the switch happens at the end of this frame
    ASSERT_TRUE(load.isDone());
    EXPECT_EQ(load.progress(), 1.f);
    EXPECT_EQ(live.name(), "Next");
    EXPECT_EQ(live.Find("Old"), nullptr);
    EXPECT_NE(live.Find("Keeper"), nullptr);
    // The switch came at the end of the previous frame, so the new objects need this one to start
    // and tick.
    live.Frame(1 / 60.f);

    // Position of a hook in the list; one that never ran gives the list's size, which is after all
    // recorded hooks.
    auto at = [](const std::string& s) {
        return std::find(g_hooks.begin(), g_hooks.end(), s) - g_hooks.begin();
    };
    EXPECT_LT(at("old.destroy"), at("a.create"));
    // The maximum is the last hook of one phase and the minimum the first of the next, so no
    // object may start until both are created.
    EXPECT_LT(std::max(at("a.create"), at("b.create")), std::min(at("a.start"), at("b.start")));
    EXPECT_LT(std::max(at("a.start"), at("b.start")), std::min(at("a.tick"), at("b.tick")));
}

// Without threads the load runs on the main thread, a stage per frame: the frames go on between the
// stages (the loading screen is drawn) and the progress climbs through them instead of jumping from
// 0 to ready after one long block.
TEST_F(AsyncSceneLoadTest, OnTheMainThreadEachStageHasItsOwnFrame) {
    // Captured by reference, so each step notes the frame in which it ran.
    int frame = 0;
    std::vector<int> stepFrames;
    std::vector<std::thread::id> stepThreads;
    for (const char* name : {"check", "bake"})
        LoadSteps::Add(name, [&](Scene&, const std::function<void(float)>& progress) {
            stepFrames.push_back(frame);
            stepThreads.push_back(std::this_thread::get_id());
            progress(0.5f);
            progress(1.f);
            return Status{};
        });
    AsyncSceneLoad load("Next", registry, LoadThread::Main);
    EXPECT_EQ(load.progress(), 0.f) << "nothing runs before the first frame";
    std::vector<float> seen;
    // Stops at the gate or after 20 frames. The counter goes up after the body, so at the end it
    // equals the number of frames run, which the tick count below relies on.
    for (; frame < 20 && load.progress() < 0.9f; ++frame) {
        load.Poll(live);
        live.Frame(1 / 60.f);
        seen.push_back(load.progress());
    }
    ASSERT_FLOAT_EQ(load.progress(), 0.9f);
    ASSERT_EQ(stepFrames.size(), 2u);
    // Strictly less: two steps run in the same frame would record equal numbers.
    EXPECT_LT(stepFrames[0], stepFrames[1]);
    for (const std::thread::id& id : stepThreads) EXPECT_EQ(id, std::this_thread::get_id());
    // Built, then each step: a frame shows each stage's progress, rising, before ready.
    std::vector<float> distinct;
    // Drops zeros and repeats, so 0, 0.3, 0.3, 0.9 would become 0.3, 0.9.
    for (float p : seen)
        if (p > 0.f && (distinct.empty() || p != distinct.back())) distinct.push_back(p);
    EXPECT_GE(distinct.size(), 3u) << "progress should rise over the stages' frames";
    EXPECT_TRUE(std::is_sorted(distinct.begin(), distinct.end()));
    EXPECT_EQ(std::count(g_hooks.begin(), g_hooks.end(), "old.tick"), frame) << "the current scene ran on";

    load.allowSceneActivation = true;
    load.Poll(live);
    live.Frame(1 / 60.f);
    ASSERT_TRUE(load.isDone());
    EXPECT_EQ(live.name(), "Next");
    EXPECT_NE(live.Find("A"), nullptr);
}

// A failing step stops the load on either thread: the steps after it never run, the scene stays.
TEST_F(AsyncSceneLoadTest, AFailingStepEndsTheLoadOnEitherThread) {
    for (LoadThread thread : {LoadThread::Worker, LoadThread::Main}) {
        SCOPED_TRACE(thread == LoadThread::Main ? "main" : "worker");
        // The second pass registers the same names again, and the first pass's "bake" refers to a
        // variable that has gone out of scope.
        LoadSteps::Clear();
        bool laterRan = false;
        LoadSteps::Add("check", [](Scene&, const std::function<void(float)>&) {
            return Status::Error("no player in the scene");
        });
        LoadSteps::Add("bake", [&](Scene&, const std::function<void(float)>&) {
            laterRan = true;
            return Status{};
        });
        AsyncSceneLoad load("Next", registry, thread);
        // Allowed from the start, so it is the failure and not the gate that keeps the current
        // scene.
        load.allowSceneActivation = true;
        FramesUntil([&] {
            load.Poll(live);
            return load.isDone();
        });
        ASSERT_TRUE(load.failed());
        // The message goes from the outside in: scene file, step name, then the step's own text.
        EXPECT_NE(load.error().find("Next.json: check: no player in the scene"), std::string::npos)
            << load.error();
        EXPECT_FALSE(laterRan);
        EXPECT_NE(live.Find("Old"), nullptr);
    }
}

TEST_F(AsyncSceneLoadTest, AFailedLoadReportsAndKeepsTheCurrentScene) {
    AsyncSceneLoad load("Broken", registry);
    load.allowSceneActivation = true;
    FramesUntil([&] {
        load.Poll(live);
        return load.isDone();
    });
    // A failed load counts as done too, so a caller waiting on isDone must also look at failed.
    ASSERT_TRUE(load.isDone());
    EXPECT_TRUE(load.failed());
    EXPECT_NE(load.error().find("Broken.json"), std::string::npos);
    EXPECT_NE(live.Find("Old"), nullptr);
    // "Old" was not torn down at any point, which finding an object of that name would not prove
    // alone.
    EXPECT_EQ(std::count(g_hooks.begin(), g_hooks.end(), "old.destroy"), 0);
}

}  // namespace
}  // namespace ph
