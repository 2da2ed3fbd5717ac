#include "platform/render/offscreen_context.h"

// The browser has no EGL and draws only into the page's canvas: off-screen runs (screenshots,
// render benchmarks) are for the desktop build.

namespace ph {

struct OffscreenContext::Impl {
    std::string backend;
};

Result<std::unique_ptr<OffscreenContext>> OffscreenContext::Create(int, int, int) {
    return Status::Error("no off-screen GL context in the browser build");
}

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenContext::~OffscreenContext() = default;
int OffscreenContext::width() const { return 0; }
int OffscreenContext::height() const { return 0; }
int OffscreenContext::samples() const { return 0; }
const std::string& OffscreenContext::backend() const { return impl_->backend; }
void OffscreenContext::Bind() {}
Image OffscreenContext::ReadPixels() { return {}; }
void OffscreenContext::Finish() {}

}  // namespace ph
