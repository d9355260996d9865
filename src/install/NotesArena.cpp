#include "install/NotesArena.h"

#include <cstddef>

namespace qel {

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kBlockSize = 256 * 1024;

} // namespace

void* TNotesArena::fAllocate(std::size_t size) {
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (size == 0) size = kAlignment;
    if (size > left_) {
        // A request larger than a block gets a block of its own; the current one stays in use.
        if (size > kBlockSize / 4) {
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
            allocated_ += size;
            return blocks_.back().get();
        }
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize));
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    void* block = next_;
    next_ += size;
    left_ -= size;
    allocated_ += size;
    return block;
}

void* TNotesArena::fAllocateFor(void* arena, std::size_t size) {
    return static_cast<TNotesArena*>(arena)->fAllocate(size);
}

void TNotesArena::pDeallocateFor(void*, void*) {
    // Released with the arena.
}

} // namespace qel
