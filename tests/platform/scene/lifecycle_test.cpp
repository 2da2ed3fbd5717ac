/*
 * Drives a Scene frame by frame and checks which component hooks run, in what order and how often.
 * Recorder components append "id.hook" lines to the fixture's log. Order is judged by the index of
 * a line's first appearance, repetition by its count. Other tests watch deferred destruction
 * through Ref handles, which can still be tested once the raw pointers are no longer valid.
 * ChainLink covers starts that create further starts.
 */
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "recorder.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

using test::HookLog;
using test::Recorder;

class LifecycleTest : public ::testing::Test {
protected:
    // Time is static and outlives the fixture, so a scale or clock left by one test would leak
    // into the next without this reset.
    void SetUp() override { Time::Reset(); }
    HookLog log;  // declared first: the scene's teardown still writes to it
    Scene scene;
};

TEST_F(LifecycleTest, EveryCreationRunsBeforeAnyStartAndStartBeforeFirstTick) {
    // The three objects are built in a second scene so that they enter the tested one together.
    // Made one by one in a live scene, their creations would prove nothing about order across
    // objects.
    Scene staging;
    for (const char* id : {"a", "b", "c"}) staging.CreateObject(id)->AddComponent<Recorder>(log, id);
    EXPECT_TRUE(log.lines.empty()) << "unborn objects get no hooks";
    scene.Adopt(staging);
    scene.Frame(1 / 60.f);

    // The latest creation is compared with the earliest start, so one pair of numbers covers the
    // three objects. A missing start gives -1 and fails the comparison below.
    const int lastCreate =
        std::max({log.IndexOf("a.create"), log.IndexOf("b.create"), log.IndexOf("c.create")});
    const int firstStart = std::min({log.IndexOf("a.start"), log.IndexOf("b.start"), log.IndexOf("c.start")});
    // With no creation logged lastCreate would be -1 and pass as earlier than a start, so this has
    // to be ruled out first.
    ASSERT_GE(lastCreate, 0);
    EXPECT_LT(lastCreate, firstStart);
    EXPECT_LT(log.IndexOf("a.create"), log.IndexOf("a.enable"));
    EXPECT_LT(log.IndexOf("a.start"), log.IndexOf("a.tick"));
    EXPECT_LT(log.IndexOf("a.tick"), log.IndexOf("a.late"));
    // A second frame shows that create and start are not repeated for objects already running.
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log.Count("a.start"), 1);
    EXPECT_EQ(log.Count("a.create"), 1);
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNothingUntilActivated) {
    GameObject* parent = scene.NewObject("parent");
    // The parent is switched off before the child exists, so the child's component is added under
    // an inactive ancestor and its creation has to wait.
    parent->SetActive(false);
    GameObject* child = scene.NewObject("child", &parent->transform());
    child->AddComponent<Recorder>(log, "child");
    auto* off = scene.NewObject("off")->AddComponent<Recorder>(log, "off");
    off->SetEnabled(false);
    EXPECT_EQ(log.Count("off.create"), 1) << "creation runs even for a disabled component";

    // Several frames run, not one, so that a hook arriving late would show up too.
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    EXPECT_EQ(log.IndexOf("child.create"), -1) << "inactive parent: no creation yet";
    EXPECT_EQ(log.Count("off.tick") + log.Count("off.fixed") + log.Count("off.start"), 0);

    // Creation runs inside SetActive, before the next frame, while start waits for that frame and
    // comes together with the first tick.
    parent->SetActive(true);
    EXPECT_EQ(log.Count("child.create"), 1) << "first activation runs creation";
    scene.Frame(0.02f);
    EXPECT_EQ(log.Count("child.start"), 1);
    EXPECT_EQ(log.Count("child.tick"), 1);

    parent->SetActive(false);
    EXPECT_EQ(log.Count("child.disable"), 1);
    scene.Frame(0.02f);
    EXPECT_EQ(log.Count("child.tick"), 1);
    parent->SetActive(true);
    // Reactivation repeats enable but not create: enable has now run twice, create still once.
    EXPECT_EQ(log.Count("child.create"), 1);
    EXPECT_EQ(log.Count("child.enable"), 2);

    off->SetEnabled(true);
    scene.Frame(0.02f);
    EXPECT_EQ(log.Count("off.start"), 1);
    EXPECT_EQ(log.Count("off.tick"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    GameObject* parent = scene.NewObject("parent");
    GameObject* child = scene.NewObject("child", &parent->transform());
    auto* rec = child->AddComponent<Recorder>(log, "child");
    // Both handles are taken while the objects are alive. After the frame that destroys them,
    // parent, child and rec must not be dereferenced, and only the handles can tell that they are
    // gone.
    Ref<GameObject> parentRef = parent->ref();
    Ref<Recorder> recRef = rec->RefTo(rec);
    scene.Frame(0.02f);

    scene.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_EQ(scene.Find("parent"), nullptr) << "but no longer found";
    scene.Frame(0.02f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(recRef) << "children go with their parent";
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_LT(log.IndexOf("child.disable"), log.IndexOf("child.destroy"));
    EXPECT_EQ(log.Count("child.destroy"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    Ref<GameObject> ref = scene.NewObject("doomed")->ref();
    scene.Destroy(ref.get(), 0.5f);
    Time::SetTimeScale(0.f);
    // 60 frames of 0.02 are 1.2 s of real time, well past the 0.5 s delay, yet at scale 0 they add
    // nothing.
    for (int i = 0; i < 60; ++i) scene.Frame(0.02f);
    EXPECT_TRUE(ref) << "paused time does not count";
    Time::SetTimeScale(1.f);
    // 24 frames add 0.48 s, just short of 0.5, and two more reach 0.52. Stopping at 25 would leave
    // the result to float rounding.
    for (int i = 0; i < 24; ++i) scene.Frame(0.02f);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 2; ++i) scene.Frame(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* o = scene.NewObject("o");
    auto* rec = o->AddComponent<Recorder>(log, "r");
    scene.Destroy(rec);
    // The component is out of reach at once, although its destroy hook is checked after the frame.
    // It gets no tick in that frame either.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    scene.Frame(0.02f);
    EXPECT_EQ(log.Count("r.destroy"), 1);
    EXPECT_EQ(log.Count("r.tick"), 0);
    EXPECT_EQ(scene.Find("o"), o);
}

TEST_F(LifecycleTest, FindsOnlyActiveObjectsByNameTagAndPath) {
    GameObject* house = scene.NewObject("House");
    GameObject* kitchen = scene.NewObject("Kitchen", &house->transform());
    GameObject* fruit = scene.NewObject("Fruit", &kitchen->transform());
    fruit->SetTag("Foods");
    EXPECT_EQ(scene.Find("Fruit"), fruit);
    EXPECT_EQ(scene.FindWithTag("Foods"), fruit);
    EXPECT_EQ(scene.FindByPath("House/Kitchen/Fruit"), fruit);
    EXPECT_EQ(house->GetComponentInChildren<Recorder>(), nullptr);
    // Fruit's own flag stays on; it is hidden through its parent. Lookup by name or tag skips it,
    // while lookup by path or including inactive objects still finds it.
    kitchen->SetActive(false);
    EXPECT_EQ(scene.Find("Fruit"), nullptr);
    EXPECT_EQ(scene.FindWithTag("Foods"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("Fruit"), fruit);
    EXPECT_EQ(scene.FindByPath("House/Kitchen/Fruit"), fruit);
}

TEST_F(LifecycleTest, ClearKeepsObjectsMarkedToLiveAcrossLoads) {
    GameObject* keeper = scene.NewObject("keeper");
    GameObject* child = scene.NewObject("child", &keeper->transform());
    scene.DontDestroyOnLoad(child);  // marks the root
    scene.NewObject("other")->AddComponent<Recorder>(log, "other");
    // No frame follows, so the destroy line of "other" must be logged by the time Clear returns.
    scene.Clear(true);
    EXPECT_EQ(scene.Find("keeper"), keeper);
    EXPECT_EQ(scene.Find("other"), nullptr);
    EXPECT_EQ(log.Count("other.destroy"), 1);
}

// Each start makes the next link of the chain, whose start must run too.
class ChainLink : public Component {
public:
    // The counter is shared by reference along the whole chain, while left drops by one per link:
    // 19 gives links 19 down to 0, which is 20 starts.
    ChainLink(int& started, int left) : started_(started), left_(left) {}
    void OnStart() override {
        ++started_;
        if (left_ > 0) scene()->NewObject("link")->AddComponent<ChainLink>(started_, left_ - 1);
    }

private:
    int& started_;
    int left_;
};

TEST_F(LifecycleTest, StartsThatKeepMakingStartsAreCutOffLoudlyAndRunOnTheNextCall) {
    // Recent lines are static as well; clearing them keeps messages from earlier tests out of the
    // count below.
    Debug::ClearRecent();
    int started = 0;
    scene.NewObject("link")->AddComponent<ChainLink>(started, 19);
    scene.Frame(0.02f);  // starts run twice a frame: 16 rounds, then the rest

    // 16 rounds start 16 links and the frame's second pass starts the other 4, so the limit is hit
    // once.
    EXPECT_EQ(started, 20) << "every link still starts, once";
    int cutoffs = 0;
    for (const std::string& line : Debug::RecentLines())
        cutoffs += line.find("[error] Scene: gave up starting components after 16 rounds") == 0;
    EXPECT_EQ(cutoffs, 1);
    scene.Frame(0.02f);
    EXPECT_EQ(started, 20);
}

}  // namespace
}  // namespace ph
