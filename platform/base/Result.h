#pragma once
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace mn {

/// A data or I/O failure: a message that names the file (and JSON path) and what is wrong.
struct Error {
    std::string message;
};

/// A value or an error. Data failures come back this way; they never throw across the frame loop.
template <class T>
class Result {
public:
    Result(T value) : _v(std::move(value)) {}
    Result(Error error) : _v(std::move(error)) {}

    bool Ok() const { return _v.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { assert(Ok() && "Result holds an error"); return std::get<0>(_v); }
    const T& Value() const& { assert(Ok() && "Result holds an error"); return std::get<0>(_v); }
    T&& Value() && { assert(Ok() && "Result holds an error"); return std::get<0>(std::move(_v)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() { return Value(); }

    const std::string& ErrorMessage() const { assert(!Ok()); return std::get<1>(_v).message; }
    const Error& GetError() const { assert(!Ok()); return std::get<1>(_v); }

private:
    std::variant<T, Error> _v;
};

/// Result without a value.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)) {}
    static Result Success() { return {}; }

    bool Ok() const { return !_error.has_value(); }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorMessage() const { assert(!Ok()); return _error->message; }
    const Error& GetError() const { assert(!Ok()); return *_error; }

private:
    std::optional<Error> _error;
};

}  // namespace mn
