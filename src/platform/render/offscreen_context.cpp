/*
 * Makes a GL context that draws into its own renderbuffers and hands the picture back as an image.
 * Create tries EGL, then a hidden SDL window, each in a fresh Impl; the first to give both a
 * current context and a complete framebuffer is returned. Bind comes before drawing, ReadPixels or
 * Finish after it. These three make the context current themselves, so callers may switch contexts
 * in between. Impl owns the context, the window and the GL objects, and its destructor also clears
 * up after a failed attempt.
 */
#include "platform/render/offscreen_context.h"

#include "platform/render/antialiasing.h"
#include "platform/scene/debug_log.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ph {
namespace {

// A null list, which eglQueryString returns on failure, counts as empty. Whole names are compared,
// so a longer extension name that merely begins with word does not match.
bool HasWord(const char* list, const char* word) { return list && epoxy_extension_in_string(list, word); }

// Mesa's surfaceless display is initialised once and kept for the process: terminating it unloads
// the driver with memory still held by its compiler, and contexts made later would pay the start-up
// again.
EGLDisplay SurfacelessDisplay(std::string* why) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    // Remembers a failed first attempt too, so later calls report it at once instead of
    // initialising again.
    static bool tried = false;
    if (tried) {
        if (display == EGL_NO_DISPLAY) *why = "EGL surfaceless display did not initialise";
        return display;
    }
    tried = true;
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        *why = "EGL surfaceless display did not initialise";
        return EGL_NO_DISPLAY;
    }
    // Stored only once eglInitialize has succeeded, so later calls cannot hand out a display that
    // exists but did not initialise.
    display = d;
    return display;
}

}  // namespace

// Uses either the EGL handles or the SDL ones, since Create calls just one of CreateEgl and
// CreateSdl on each Impl. MakeCurrent and the destructor tell which by the handle that is set.
struct OffscreenContext::Impl {
    std::string backend;
    int width = 0, height = 0, samples = 0;

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;

    GLuint drawFbo = 0, colorRb = 0, depthRb = 0;  // what the renderer draws into
    GLuint resolveFbo = 0, resolveRb = 0;          // single-sampled copy, with multisampling

    // Releases from the inside out: the GL objects need their context current, and the SDL context
    // goes before its window. GL ignores the name 0 when deleting, so objects that were not made
    // need no test.
    ~Impl() {
        if (eglContext != EGL_NO_CONTEXT || sdlContext) {
            MakeCurrent();
            GLuint fbos[] = {drawFbo, resolveFbo};
            glDeleteFramebuffers(2, fbos);
            GLuint rbs[] = {colorRb, depthRb, resolveRb};
            glDeleteRenderbuffers(3, rbs);
        }
        if (eglContext != EGL_NO_CONTEXT) {
            // EGL only marks a context for deletion while it is current, so it is unbound first.
            // The display stays initialised for later contexts.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, eglContext);
            eglReleaseThread();
        }
        if (sdlContext) SDL_GL_DeleteContext(sdlContext);
        if (window) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    void MakeCurrent() {
        if (eglContext != EGL_NO_CONTEXT)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext);
        else if (sdlContext)
            SDL_GL_MakeCurrent(window, sdlContext);
    }

    bool CreateEgl(std::string* why) {
        // Has to come before the first EGL call: epoxy loads the library on demand and aborts the
        // process if it is absent.
        if (!epoxy_has_egl()) {
            *why = "no EGL library";
            return false;
        }
        // Asking without a display gives the client extensions, which tell whether the surfaceless
        // platform can be requested at all.
        const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasWord(client, "EGL_MESA_platform_surfaceless") || !HasWord(client, "EGL_EXT_platform_base")) {
            *why = "EGL has no surfaceless platform";
            return false;
        }
        display = SurfacelessDisplay(why);
        if (display == EGL_NO_DISPLAY) return false;
        const char* ext = eglQueryString(display, EGL_EXTENSIONS);
        if (!HasWord(ext, "EGL_KHR_surfaceless_context")) {
            *why = "EGL cannot make a context current without a surface";
            return false;
        }
        const bool configless = HasWord(ext, "EGL_KHR_no_config_context");
        // Desktop GL 3.3 core first, GLES 3.0 otherwise.
        struct Api {
            EGLenum api;
            EGLint renderable;
            EGLint attribs[7];
        } apis[] = {
            {EGL_OPENGL_API,
             EGL_OPENGL_BIT,
             {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
            {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}},
        };
        // PESTHOUSE_GLES=1 asks for GLES first: checks the shaders as phones will compile them.
        const char* gles = std::getenv("PESTHOUSE_GLES");
        // The array order is the order of preference, as the loop stops at the first context made;
        // swapping leaves desktop GL as the fallback.
        if (gles && std::strcmp(gles, "1") == 0) std::swap(apis[0], apis[1]);
        for (const Api& a : apis) {
            // eglCreateContext makes a context for whichever API is bound on this thread, so this
            // must precede it on each pass.
            if (!eglBindAPI(a.api)) continue;
            EGLConfig config = EGL_NO_CONFIG_KHR;
            const EGLint want[] = {EGL_RENDERABLE_TYPE, a.renderable, EGL_NONE};
            EGLint n = 0;
            // A missing config rules the API out only if contexts without a config are
            // unsupported; otherwise n is 0 and EGL_NO_CONFIG_KHR is passed below.
            if ((!eglChooseConfig(display, want, &config, 1, &n) || n == 0) && !configless) continue;
            eglContext = eglCreateContext(display, n ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, a.attribs);
            if (eglContext != EGL_NO_CONTEXT) break;
        }
        if (eglContext == EGL_NO_CONTEXT) {
            *why = "EGL made no GL 3.3 or GLES 3.0 context";
            return false;
        }
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) {
            *why = "EGL context could not be made current";
            return false;
        }
        backend = "EGL surfaceless";
        return true;
    }

    bool CreateSdl(std::string* why) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *why = std::string("no display for a hidden window (") + SDL_GetError() + ")";
            return false;
        }
        // SDL reads these attributes when it creates the window and context, so they are set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("pesthouse offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64,
                                  64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            *why = std::string("hidden window failed (") + SDL_GetError() + ")";
            // The destructor quits the video subsystem only when there is a window, so the start
            // above is undone here. If the context fails later, the window is set and the
            // destructor does both.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        sdlContext = SDL_GL_CreateContext(window);
        if (!sdlContext) {
            *why = std::string("GL 3.3 context failed (") + SDL_GetError() + ")";
            return false;
        }
        backend = "hidden SDL window";
        return true;
    }

    // Needs the context current, as CreateEgl and CreateSdl leave it. It replaces the requested
    // sample count with the one really used.
    bool CreateFramebuffer(std::string* why) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        samples = ChooseSamples(samples, renderer ? renderer : "");
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Limits the count to what the driver offers and turns 1 into 0: a choice of 8 with a
        // maximum of 4 gives 4. From here on, nonzero means multisampled storage and a resolve
        // framebuffer.
        samples = std::min(samples, static_cast<int>(maxSamples));
        if (samples < 2) samples = 0;

        auto storage = [this](GLenum format, int s) {
            if (s)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        };
        glGenFramebuffers(1, &drawFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glGenRenderbuffers(1, &colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        storage(GL_RGBA8, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        storage(GL_DEPTH_COMPONENT24, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            *why = "off-screen framebuffer is incomplete";
            return false;
        }
        // glReadPixels cannot read a multisampled framebuffer, so ReadPixels needs this copy. Only
        // colour is resolved, hence no depth buffer.
        if (samples) {
            glGenFramebuffers(1, &resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glGenRenderbuffers(1, &resolveRb);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveRb);
            storage(GL_RGBA8, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                *why = "off-screen resolve framebuffer is incomplete";
                return false;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, width, height);
        return true;
    }
};

Result<std::unique_ptr<OffscreenContext>> OffscreenContext::Create(int width, int height, int samples) {
    std::string eglWhy, sdlWhy, fboWhy;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A new Impl for each attempt: a failed one is destroyed at the end of its pass, before
        // the next begins, so no handles carry over.
        auto impl = std::make_unique<Impl>();
        // Zero or negative sizes become 1, since a framebuffer attachment must not be empty.
        impl->width = std::max(width, 1);
        impl->height = std::max(height, 1);
        impl->samples = samples;
        const bool made = attempt == 0 ? impl->CreateEgl(&eglWhy) : impl->CreateSdl(&sdlWhy);
        if (!made) continue;
        if (!impl->CreateFramebuffer(&fboWhy)) continue;
        return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(impl)));
    }
    const std::string message = "no off-screen GL context: EGL: " + eglWhy + "; SDL: " + sdlWhy +
                                (fboWhy.empty() ? "" : "; " + fboWhy);
    Debug::LogWarning(message);
    return Status::Error(message);
}

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
OffscreenContext::~OffscreenContext() = default;

int OffscreenContext::width() const { return impl_->width; }
int OffscreenContext::height() const { return impl_->height; }
int OffscreenContext::samples() const { return impl_->samples; }
const std::string& OffscreenContext::backend() const { return impl_->backend; }

void OffscreenContext::Bind() {
    impl_->MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->drawFbo);
    glViewport(0, 0, impl_->width, impl_->height);
}

void OffscreenContext::Finish() {
    impl_->MakeCurrent();
    glFinish();
}

// Resolves first if multisampled, then reads and flips the rows. Afterwards the draw framebuffer
// is bound again, so drawing can go on without another Bind.
Image OffscreenContext::ReadPixels() {
    Impl& d = *impl_;
    d.MakeCurrent();
    GLuint source = d.drawFbo;
    if (d.resolveFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
        // A multisampled blit must keep the size, so both rectangles are the same; each pixel's
        // samples merge into one.
        glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = d.resolveFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    Image image;
    image.width = d.width;
    image.height = d.height;
    image.rgba.resize(static_cast<size_t>(d.width) * d.height * 4);
    // Rows must be packed tightly to fit the buffer: with an alignment of 8, a width of 3 would
    // pad each 12-byte row to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL reads the bottom row first.
    const size_t row = static_cast<size_t>(d.width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < d.height / 2; ++y) {
        uint8_t* a = image.rgba.data() + row * y;
        uint8_t* b = image.rgba.data() + row * (d.height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo);
    return image;
}

}  // namespace ph
