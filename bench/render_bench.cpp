// CPU time of drawing the main scene at the reference size (1920x1080) on the offscreen surface, frame
// included: a steady frame (nothing drawn changes, so the renderer leaves the surface as it is) and a full
// repaint (every pixel drawn again, as when anything on screen moves) on a dialogue panel, on the topic tree
// with every topic learned, on a topic's detail panel and on the menu; a page turn (a new text laid out); the
// slowest frame of a brisk walk over the whole course; a cold first frame. Run with
//   build/mentorel_bench --benchmark_filter=Render --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "app/app.h"
#include "app/window.h"
#include "dialogue/newPanelController.h"
#include "platform/render_window.h"
#include "progress/progress.h"
#include "scene/interaction.h"
#include "scene/render.h"
#include "topics/catalogue.h"

namespace {

struct Screen {
    std::unique_ptr<app::App> app;
    std::unique_ptr<scene::OffscreenRenderer> renderer;

    // `resumeAt`: a launch that resumes at that panel, as after a learner left the app there.
    explicit Screen(int resumeAt = -1) {
        app::AppOptions o;
        o.headless = true;
        o.echoLog = false;
        o.inMemoryStore = true;
        app = std::make_unique<app::App>(o);
        tap("Canvas/FirstLaunchChooser/English");  // reloads the scene in English
        app->frame();
        if (resumeAt >= 0) {
            progress::Progress(app->store()).setSavedDialogue(resumeAt);
            app->engine().requestReload(0);
            app->frame();
        }
        renderer = std::make_unique<scene::OffscreenRenderer>(app->engine(), app::renderAssets(*app));
    }
    scene::Node& node(const std::string& path) { return *app->engine().scene().find(path); }
    // A bench measures the screen it names or none: a screen that did not open stops the run.
    void mustShow(const std::string& path) {
        scene::Node* n = app->engine().scene().find(path);
        if (!n || !n->activeInHierarchy())
            throw std::runtime_error(path + " is not shown: the bench measures nothing");
    }
    void tap(const std::string& path) { node(path).button->onClick.fire(); }
    void call(const char* type, const char* op, scene::Arg arg = {}) {
        scene::Engine& e = app->engine();
        e.registry().invoke(*e.scene().firstComponent(type), op, arg);
    }
    void settle() {
        for (int i = 0; i < 180; ++i) app->frame();  // past the fade-in
        // And a few frames that paint nothing, as a screen that stands still has.
        for (int i = 0; i < 3; ++i) renderer->draw();
    }
    void frame() {
        app->frame();
        renderer->draw();
    }
    void repaint() {
        app->frame();
        renderer->repaint();
    }
};

void onPanel(Screen& s) {
    s.settle();
}

void onTree(Screen& s) {
    for (const auto& t : s.app->engine().service<const topics::Catalogue>()->topics) {
        s.app->store().setInt(t.key, 1);
        s.app->store().setInt(t.key + "HasLearned", 1);
    }
    s.call("indexSetET", "acveyakapa", 1);
    s.call("indexSetET", "agaciDuzenle");
    s.node("Canvas/TreePanel/Detail").setActive(false);
    s.settle();
    s.mustShow("Canvas/TreePanel/Tree");
}

// A topic's detail panel open over the tree.
void onDetail(Screen& s) {
    s.call("indexSetET", "acveyakapa", 1);
    s.call("indexSetET", "agaciDuzenle");
    for (const auto& t : s.node("Canvas/TreePanel/Tree").children())
        if (t->activeInHierarchy() && t->button) {
            t->button->onClick.fire();
            break;
        }
    s.settle();
    s.mustShow("Canvas/TreePanel/Detail");
}

void onMenu(Screen& s) {
    s.node("Canvas/Menu").setActive(true);
    s.settle();
    s.mustShow("Canvas/Menu");
}

template <void (*Show)(Screen&)>
void BM_RenderSteadyFrame(benchmark::State& state) {
    Screen s;
    Show(s);
    for (auto _ : state) s.frame();
    state.counters["painted"] = static_cast<double>(s.renderer->stats().frames);
}
BENCHMARK(BM_RenderSteadyFrame<onPanel>)->Name("BM_RenderSteadyFramePanel")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSteadyFrame<onTree>)->Name("BM_RenderSteadyFrameTree")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSteadyFrame<onMenu>)->Name("BM_RenderSteadyFrameMenu")->Unit(benchmark::kMillisecond);

template <void (*Show)(Screen&)>
void BM_RenderRepaint(benchmark::State& state) {
    Screen s;
    Show(s);
    long layouts = s.renderer->stats().layouts, bakes = s.renderer->stats().bakes;
    for (auto _ : state) s.repaint();
    // Cache misses per repaint: a steady screen should have none.
    auto perFrame = [&](long n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
    state.counters["layouts"] = perFrame(s.renderer->stats().layouts - layouts);
    state.counters["bakes"] = perFrame(s.renderer->stats().bakes - bakes);
}
BENCHMARK(BM_RenderRepaint<onPanel>)->Name("BM_RenderRepaintPanel")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRepaint<onTree>)->Name("BM_RenderRepaintTree")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRepaint<onMenu>)->Name("BM_RenderRepaintMenu")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRepaint<onDetail>)->Name("BM_RenderRepaintDetail")->Unit(benchmark::kMillisecond);

// A page turn: the next panel shows and its text is laid out.
void BM_RenderPageTurn(benchmark::State& state) {
    Screen s;
    s.settle();
    for (auto _ : state) {
        if (aktifSahneIndexi >= 392) {
            state.PauseTiming();
            s.node("Canvas/Tutorial/392").setActive(false);
            aktifSahneIndexi = 0;
            s.node("Canvas/Tutorial/0").setActive(true);
            state.ResumeTiming();
        }
        s.tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
        s.frame();
    }
}
BENCHMARK(BM_RenderPageTurn)->Unit(benchmark::kMillisecond);

// The slowest frame of a walk over the whole course at a learner's brisk pace: a page turn every 15 frames
// (a quarter of a second at 60 Hz), each frame timed, the turn and the fade after it. Reported: the slowest
// frame and the panel it turned to; the time is that of the whole walk.
void BM_RenderSlowestPageTurn(benchmark::State& state) {
    double slowest = 0;
    int slowestPanel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Screen s;
        s.settle();
        state.ResumeTiming();
        while (aktifSahneIndexi < 392) {
            s.tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
            for (int i = 0; i < 15; ++i) {
                auto start = std::chrono::steady_clock::now();
                s.frame();
                double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                if (ms > slowest) {
                    slowest = ms;
                    slowestPanel = aktifSahneIndexi;
                }
            }
        }
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["panel"] = slowestPanel;
}
BENCHMARK(BM_RenderSlowestPageTurn)->Unit(benchmark::kMillisecond)->Iterations(1);

// A renderer made and its first frame drawn: fonts opened, sprites read, every text laid out.
void BM_RenderColdFirstFrame(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        scene::OffscreenRenderer r(s.app->engine(), app::renderAssets(*s.app));
        r.draw();
        benchmark::DoNotOptimize(r.pixel(960, 540));
    }
}
BENCHMARK(BM_RenderColdFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Opening a screen over a panel and closing it again, as the learner does: the frame that opens it (the
// app's scripts and the paint) is timed; closing and settling are not.
template <const char* Open, const char* Close>
void BM_RenderOpen(benchmark::State& state) {
    Screen s;
    for (int i = 0; i < 12; ++i) s.tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
    s.settle();
    for (auto _ : state) {
        s.tap(Open);
        s.frame();
        state.PauseTiming();
        s.tap(Close);
        for (int i = 0; i < 30; ++i) s.frame();
        state.ResumeTiming();
    }
    state.counters["layouts"] = static_cast<double>(s.renderer->stats().layouts);
    state.counters["bakes"] = static_cast<double>(s.renderer->stats().bakes);
}
constexpr char kMenuButton[] = "Canvas/TopBar/MenuButton";
constexpr char kMenuClose[] = "Canvas/Menu/CloseButton";
BENCHMARK(BM_RenderOpen<kMenuButton, kMenuClose>)->Name("BM_RenderOpenMenu")->Unit(benchmark::kMillisecond);

// The first opening of a screen in a launch, after the frames in which the closed screens are prepared
// (idle ones on a still panel): a new app for each iteration (not timed), then the frame that opens the
// menu over a panel, the tree or the milestone board from the menu, a topic's detail panel from the tree
// (the release of a press on its first tile), or the menu over the spawner demo running (panel 295).
enum class FirstOpen { Menu, Tree, Board, Detail, MenuOverDemo };
template <FirstOpen What>
void BM_RenderFirstOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Screen>(What == FirstOpen::MenuOverDemo ? 295 : -1);
        if (What != FirstOpen::MenuOverDemo)
            for (int i = 0; i < 12; ++i)
                s->tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
        s->settle();
        for (int i = 0; i < 600; ++i) s->frame();
        if (What == FirstOpen::Tree || What == FirstOpen::Board || What == FirstOpen::Detail) {
            s->tap(kMenuButton);
            for (int i = 0; i < 600; ++i) s->frame();
        }
        if (What == FirstOpen::Detail) {
            s->tap("Canvas/Menu/TreeButton");
            for (int i = 0; i < 600; ++i) s->frame();
        }
        // The learner's idle seconds, which these frames run through in a fraction of the wall time: what
        // is prepared ahead on the worker is done and taken in.
        s->renderer->finishPreparing();
        for (int i = 0; i < 3; ++i) s->frame();
        // A tile is tapped as a finger taps it: pressed, then released a few frames later (a tenth of a
        // second), the release timed.
        scene::Interaction pointer(s->app->engine());
        float tileX = 0, tileY = 0;
        if (What == FirstOpen::Detail) {
            scene::Node* tile = nullptr;
            for (const auto& t : s->node("Canvas/TreePanel/Tree").children())
                if (!tile && t->activeInHierarchy() && t->button) tile = t.get();
            if (!tile) throw std::runtime_error("the tree shows no tile to open");
            tileX = tile->rect().x + tile->rect().w / 2, tileY = tile->rect().y + tile->rect().h / 2;
            if (pointer.targetAt(tileX, tileY) != tile) throw std::runtime_error("a tap misses the tile");
            pointer.pointerDown(tileX, tileY, true);
            for (int i = 0; i < 3; ++i) s->frame();
            s->renderer->finishPreparing();
        }
        const scene::RenderStats before = s->renderer->stats();
        state.ResumeTiming();
        if (What == FirstOpen::Detail)
            pointer.pointerUp(tileX, tileY, true);
        else
            s->tap(What == FirstOpen::Tree    ? "Canvas/Menu/TreeButton"
                   : What == FirstOpen::Board ? "Canvas/Menu/ProgressButton"
                                              : kMenuButton);
        s->frame();
        state.PauseTiming();
        s->mustShow(What == FirstOpen::Detail  ? "Canvas/TreePanel/Detail"
                    : What == FirstOpen::Tree  ? "Canvas/TreePanel/Tree"
                    : What == FirstOpen::Board ? "Canvas/Progress"
                                               : "Canvas/Menu");
        // What the opening frame had to make itself, where it was not ready.
        const scene::RenderStats& after = s->renderer->stats();
        state.counters["layouts"] = static_cast<double>(after.layouts - before.layouts);
        state.counters["bakes"] = static_cast<double>(after.bakes - before.bakes);
        state.counters["rasters"] = static_cast<double>(after.rasters - before.rasters);
        state.counters["stretches"] = static_cast<double>(after.stretches - before.stretches);
        s.reset();  // torn down outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenderFirstOpen<FirstOpen::Menu>)
    ->Name("BM_RenderFirstOpenMenu")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_RenderFirstOpen<FirstOpen::Tree>)
    ->Name("BM_RenderFirstOpenTree")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_RenderFirstOpen<FirstOpen::Board>)
    ->Name("BM_RenderFirstOpenBoard")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_RenderFirstOpen<FirstOpen::Detail>)
    ->Name("BM_RenderFirstOpenDetail")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_RenderFirstOpen<FirstOpen::MenuOverDemo>)
    ->Name("BM_RenderFirstOpenMenuOverDemo")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace

namespace {

// The same screens in a real window at 1920x1080, on whichever renderer SDL gives it (set SDL_RENDER_DRIVER,
// e.g. "opengl" for Mesa's GL under Xvfb, "software" for the fallback): a full redraw, which an accelerated
// renderer does on any change, and a frame with no change, which it neither draws nor shows. Wall time, as
// a graphics driver may draw on threads of its own. Needs a display (run under xvfb-run).
template <void (*Show)(Screen&), bool Change>
void BM_RenderWindow(benchmark::State& state) {
    std::string why;
    if (!scene::videoAvailable(why)) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    Screen s;
    Show(s);
    scene::WindowOptions options;
    options.width = 1920;
    options.height = 1080;
    scene::Window window(s.app->engine(), app::renderAssets(*s.app), options);
    scene::UiState ui;
    for (int i = 0; i < 3; ++i) {
        window.prepareFrame();
        s.app->frame();
        window.repaint(ui);
    }
    long painted = window.stats().frames;
    for (auto _ : state) {
        window.prepareFrame();
        s.app->frame();
        if (Change)
            window.repaint(ui);
        else
            window.present(ui);
    }
    state.SetLabel(window.rendererName());
    const long paintedNow = window.stats().frames - painted;
    state.counters["painted"] = static_cast<double>(paintedNow);
    // A redraw paints every frame, a frame with no change paints none: else the figure is of something else.
    if (paintedNow != (Change ? static_cast<long>(state.iterations()) : 0))
        state.SkipWithError("frames painted are not what the bench measures");
}
BENCHMARK(BM_RenderWindow<onPanel, true>)
    ->Name("BM_RenderWindowRedrawPanel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderWindow<onTree, true>)
    ->Name("BM_RenderWindowRedrawTree")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderWindow<onMenu, true>)
    ->Name("BM_RenderWindowRedrawMenu")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderWindow<onDetail, true>)
    ->Name("BM_RenderWindowRedrawDetail")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderWindow<onPanel, false>)
    ->Name("BM_RenderWindowSteadyPanel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
