#include "platform/render/window.h"

#include "platform/render/antialiasing.h"
#include "platform/scene/debug_log.h"

#include <SDL.h>

#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include "platform/render/gl.h"

namespace ph {
namespace {
#ifdef __EMSCRIPTEN__
// WebGL calls every renderer "WebKit WebGL"; the browser names the real one (a GPU, or SwiftShader
// on the CPU) only through this extension, where it offers it.
// clang-format off
EM_JS(void, ph_webgl_renderer, (char* out, int size), {
    const gl = GL.currentContext && GL.currentContext.GLctx;
    const ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
    stringToUTF8(String((ext && gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)) || ""), out, size);
});
// clang-format on
#else
// Only the desktop looks for a display before opening a window.
bool NonEmpty(const char* s) { return s && *s; }
#endif

// A window given up for another pixel format leaves events behind as it goes (focus lost, hidden);
// they are not about the window the game gets.
int DropEventsOfWindow(void* windowId, SDL_Event* e) {
    return !(e->type == SDL_WINDOWEVENT && e->window.windowID == *static_cast<const Uint32*>(windowId));
}

std::string RendererName() {
#ifdef __EMSCRIPTEN__
    char name[256] = "";
    ph_webgl_renderer(name, sizeof name);
    if (name[0]) return name;
#endif
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer ? renderer : "";
}
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool closeRequested = false;
    bool controllers = false;
    int samples = 0;

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    auto fail = [](const std::string& message) -> Status {
        Debug::LogWarning(message);
        return Status::Error(message);
    };
#ifdef __EMSCRIPTEN__
    // The page's canvas is the window: the page's style makes it fill the page, and SDL follows its
    // size at the device pixel ratio (a resizable window sized by CSS), with an OpenGL ES 3.0
    // (WebGL 2) context. Full screen is the page's to ask for on the first touch: SDL's own request
    // would come before any touch and be refused.
    constexpr bool driverChosen = true;
    const Uint32 platformFlags = SDL_WINDOW_RESIZABLE;
    const int glProfile = SDL_GL_CONTEXT_PROFILE_ES, glMinor = 0;
    const char* const glName = "OpenGL ES 3.0 (WebGL 2)";
#else
    constexpr Uint32 platformFlags = 0;
    const int glProfile = SDL_GL_CONTEXT_PROFILE_CORE, glMinor = 3;
    const char* const glName = "OpenGL 3.3";
    // SDL would fall back to its invisible "offscreen" driver; a game window needs a real display.
    const bool driverChosen = NonEmpty(std::getenv("SDL_VIDEODRIVER"));
    if (!driverChosen && !NonEmpty(std::getenv("DISPLAY")) && !NonEmpty(std::getenv("WAYLAND_DISPLAY")))
        return fail("cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
#endif
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot open a window: no display (") + SDL_GetError() + ")");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open a window: no display (SDL found only its " + driver + " driver)");
    }
    auto impl = std::make_unique<Impl>();
    // Game controllers are optional; the input service reads their events.
    impl->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, glProfile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, glMinor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Hidden until its pixel format is settled: automatic multisampling needs the renderer's name,
    // which only a context can tell, and a software renderer gets a window without it.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                         (options.resizable ? SDL_WINDOW_RESIZABLE : 0) | platformFlags;
    const bool automatic = options.msaaSamples < 0;
    const int first = automatic ? kGpuSamples : (options.msaaSamples > 1 ? options.msaaSamples : 0);
    for (int samples : {first, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
        if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context && automatic && samples) {
            if (ChooseSamples(kAutomaticSamples, RendererName()) == 0) {
                SDL_GL_DeleteContext(impl->context);
                impl->context = nullptr;
            }
        }
        if (impl->context) {
            impl->samples = samples;
            break;
        }
        if (impl->window) {
            Uint32 id = SDL_GetWindowID(impl->window);
            SDL_DestroyWindow(impl->window);
            SDL_FilterEvents(DropEventsOfWindow, &id);
        }
        impl->window = nullptr;
        if (!samples) break;
    }
    if (!impl->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    if (!impl->context)
        return fail(std::string("cannot create an ") + glName + " context: " + SDL_GetError());
    SDL_ShowWindow(impl->window);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    Debug::Log(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
               (impl->samples ? std::to_string(impl->samples) + "x MSAA" : "no MSAA"));
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

bool Window::PollEvents(const std::function<void(const void*)>& onEvent) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (onEvent) onEvent(&e);
        if (e.type == SDL_QUIT) impl_->closeRequested = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(impl_->window))
            impl_->closeRequested = true;
    }
    return !impl_->closeRequested;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Window::closeRequested() const { return impl_->closeRequested; }
void Window::RequestClose() { impl_->closeRequested = true; }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

int Window::samples() const { return impl_->samples; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
void* Window::nativeWindow() const { return impl_->window; }
void* Window::glContext() const { return impl_->context; }

#ifdef __EMSCRIPTEN__
namespace {
void BrowserFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace

void Window::RunFrameLoop(std::function<bool()> frame) {
    // The page drives the frames (requestAnimationFrame); this call does not return, and the
    // caller's stack stays as it is for the frames to use.
    static std::function<bool()> loop;
    loop = std::move(frame);
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
}
#else
void Window::RunFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}
#endif

}  // namespace ph
