#pragma once

namespace host {

// A file descriptor of its own, closed when it ends; moved, never copied.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes the descriptor held, and holds `fd` instead.
    void reset(int fd = -1);
    // Lets go of the descriptor without closing it.
    int release();

  private:
    int fd_ = -1;
};

// The two ends of a new pipe.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// A pipe with `flags` as pipe2 takes them (O_NONBLOCK, O_CLOEXEC); throws
// std::runtime_error when there is none to be had.
Pipe make_pipe(int flags);

}  // namespace host
