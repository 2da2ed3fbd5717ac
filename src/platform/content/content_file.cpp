#include "platform/content/content_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ph::content {

Result<std::string> ReadFile(const std::string& path, size_t maxBytes) {
    // Opened without blocking (a FIFO would wait for a writer) and checked through the handle, so
    // what is checked is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Status::Error(path + ": cannot read (" + std::strerror(errno) + ")");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0) return Status::Error(path + ": cannot read (" + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) return Status::Error(path + ": is a directory, not a content file");
    if (!S_ISREG(st.st_mode)) return Status::Error(path + ": is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Status::Error(path + ": " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                             std::to_string(maxBytes));
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // A file that grows while we read is cut at its checked size; one that shrinks is what it is.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Status::Error(path + ": read error (" + std::strerror(errno) + ")");
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
}

namespace {

// Builds the document through the library's own DOM builder while tracking where it is, so every
// error can name its JSON path, and refusing to nest deeper than the limit.
template <class json>
class LimitedSax {
public:
    LimitedSax(json& root, int maxDepth, bool pointer)
        : dom_(root, false), maxDepth_(maxDepth), pointer_(pointer) {}

    bool null() { return Value(dom_.null()); }
    bool boolean(bool v) { return Value(dom_.boolean(v)); }
    bool number_integer(typename json::number_integer_t v) { return Value(dom_.number_integer(v)); }
    bool number_unsigned(typename json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
    bool number_float(typename json::number_float_t v, const typename json::string_t& s) {
        return Value(dom_.number_float(v, s));
    }
    bool string(typename json::string_t& v) { return Value(dom_.string(v)); }
    bool binary(typename json::binary_t& v) { return Value(dom_.binary(v)); }
    bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
    bool key(typename json::string_t& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() { return Close() && Value(dom_.end_object()); }
    bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
    bool end_array() { return Close() && Value(dom_.end_array()); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (error_.empty()) {
            std::string what = e.what();
            // "[json.exception.parse_error.101] parse error at line 1, ..." -> the part after the tag.
            if (const size_t tag = what.find("] ");
                what.starts_with("[json.exception.") && tag != std::string::npos)
                what = what.substr(tag + 2);
            // A syntax error is located by its line and column; the path would only name its container.
            located_ = e.id == 406;
            error_ = (located_ ? "number out of range: " : "not valid JSON: ") + what;
        }
        return false;
    }

    const std::string& error() const { return error_; }
    // Where the error is: "at $.a[1]" or "/a/1".
    std::string Where() const {
        const bool at = located_;
        if (pointer_) {
            std::string p;
            if (at)
                for (const Frame& f : frames_) p += "/" + (f.array ? std::to_string(f.index) : f.key);
            return p.empty() ? "/" : p;
        }
        std::string p = "at $";
        if (at)
            for (const Frame& f : frames_) {
                // Appended piece by piece: GCC 12 warns (-Wrestrict) on the concatenated temporaries.
                if (f.array) {
                    p += '[';
                    p += std::to_string(f.index);
                    p += ']';
                } else {
                    p += '.';
                    p += f.key;
                }
            }
        return p;
    }

private:
    struct Frame {
        bool array = false;
        size_t index = 0;
        std::string key;
    };

    bool Open(bool array) {
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            located_ = true;
            error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        frames_.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }
    // After a whole value: the next one in an array has the next index.
    bool Value(bool ok) {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return ok;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int maxDepth_;
    bool pointer_;
    bool located_ = false;
    std::vector<Frame> frames_;
    std::string error_;
};

template <class json>
Result<json> Parse(std::string_view text, const std::string& file, int maxDepth, bool pointer) {
    json root;
    LimitedSax<json> sax(root, maxDepth, pointer);
    const bool ok =
        json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true);
    if (!ok || !sax.error().empty()) {
        const std::string why = sax.error().empty() ? "not valid JSON" : sax.error();
        return Status::Error(file + ": " + sax.Where() + ": " + why);
    }
    return root;
}

}  // namespace

Result<nlohmann::json> ParseJson(std::string_view text, const std::string& file, int maxDepth) {
    return Parse<nlohmann::json>(text, file, maxDepth, false);
}

Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, const std::string& file,
                                                int maxDepth) {
    return Parse<nlohmann::ordered_json>(text, file, maxDepth, true);
}

}  // namespace ph::content
