#pragma once
// The memory of one parse of a notes page: the parser allocates from large blocks, frees nothing
// one by one, and the whole tree goes at once with the arena. Freeing a tree node by node recurses
// once per level of nesting, which a hostile page makes deep enough to end the program.
#include <cstddef>
#include <memory>
#include <vector>

namespace qel {

class TNotesArena {
  public:
    TNotesArena() = default;
    TNotesArena(const TNotesArena&) = delete;
    TNotesArena& operator=(const TNotesArena&) = delete;

    // Suitably aligned for any object; never null (throws std::bad_alloc like new).
    void* fAllocate(std::size_t size);

    // Bytes handed out so far, for the benchmarks.
    std::size_t fAllocated() const { return allocated_; }

    // The allocator functions the parser's options take, with the arena as their user data.
    static void* fAllocateFor(void* arena, std::size_t size);
    static void pDeallocateFor(void* arena, void* block);

  private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t allocated_ = 0;
};

} // namespace qel
