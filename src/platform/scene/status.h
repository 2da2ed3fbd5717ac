#pragma once
// The outcome of anything that can fail: success, or one message that says what went wrong in full
// (for content: the file, the JSON path, what was expected and what was found). Result<T> is a
// value or such a message.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace ph {

class [[nodiscard]] Status {
public:
    Status() = default;  // success
    static Status Ok() { return {}; }
    static Status Error(std::string message) {
        Status s;
        s.failed_ = true;
        s.message_ = std::move(message);
        return s;
    }

    bool ok() const { return !failed_; }
    // What went wrong; empty on success.
    const std::string& message() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}         // NOLINT: a value converts to its result
    Result(Status status) : status_(std::move(status)) {  // NOLINT: so does a failure
        // A result without a value must say why.
        if (status_.ok()) status_ = Status::Error("no value");
    }
    static Result Error(std::string message) { return Result(Status::Error(std::move(message))); }

    bool ok() const { return value_.has_value(); }
    const Status& status() const { return status_; }
    const std::string& message() const { return status_.message(); }

    // Only on success; reading the value of a failure is a programming error.
    T& value() { return Checked(); }
    const T& value() const { return const_cast<Result*>(this)->Checked(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    T& Checked() {
        if (!value_) std::abort();
        return *value_;
    }

    std::optional<T> value_;
    Status status_;
};

}  // namespace ph
