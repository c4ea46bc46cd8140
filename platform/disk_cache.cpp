// SPDX-License-Identifier: MIT
// The disk cache of the virtual PC's DOS, as SMARTDRV kept one: blocks of
// host files that streams read without writing, 16 KB each, 64 sets of two
// blocks, the one used longer ago taken for a new block. A program that
// seeks and reads a record at a time (a glyph of the 24-dot font, an entry
// of the dictionary) then reads memory instead of asking the host for a
// whole stream buffer each time. A block belongs to one host file (device
// and inode) as it was when the stream was opened (size and change time):
// opening the file again after it changed, and any stream that writes,
// forget what the cache holds, so nothing read is ever older than the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_internal.h"
#include "platform/machine_internal.h"

namespace {

constexpr int CACHE_SETS = 64;
constexpr int CACHE_WAYS = 2;

struct CacheBlock {
    uint8_t valid = 0;
    uint64_t device = 0;  // st_dev and st_ino of the host file
    uint64_t inode = 0;
    int64_t size = 0;  // st_size and st_ctime of the file when the block was read
    int64_t change_ns = 0;
    uint32_t block = 0;       // offset / DISK_CACHE_BLOCK_BYTES
    uint32_t length = 0;      // bytes of the file in it: less than a block at the end
    uint64_t last_used = 0;   // disk_cache.uses when it was last read
    uint8_t* data = nullptr;  // DISK_CACHE_BLOCK_BYTES of disk_cache.data
};

// The blocks' bytes are taken from the host at the first file the cache is
// asked about, not held by the program's image; without them nothing is
// cached. The blocks' records lie apart from their bytes, so that looking
// through them touches a few host pages, not one for each block.
struct DiskCache {
    uint64_t uses = 0;
    CacheBlock blocks[CACHE_SETS][CACHE_WAYS];
    uint8_t* data = nullptr;  // CACHE_SETS * CACHE_WAYS blocks
};

DiskCache disk_cache;

bool HaveBlocks() {
    if (disk_cache.data == nullptr) {
        disk_cache.data = static_cast<uint8_t*>(std::calloc(CACHE_SETS * CACHE_WAYS, DISK_CACHE_BLOCK_BYTES));
        if (disk_cache.data == nullptr) return false;
        for (int set = 0; set < CACHE_SETS; set++)
            for (int way = 0; way < CACHE_WAYS; way++)
                disk_cache.blocks[set][way].data =
                    disk_cache.data + size_t(set * CACHE_WAYS + way) * DISK_CACHE_BLOCK_BYTES;
    }
    return true;
}

bool SameFile(const CacheBlock& b, const DiskCacheFile& file) {
    return b.valid && b.device == file.device && b.inode == file.inode;
}

}  // namespace

DiskCacheFile DiskCacheOpen(int host_fd) {
    DiskCacheFile file;
    struct stat info;
    if (!HaveBlocks() || fstat(host_fd, &info) != 0 || !S_ISREG(info.st_mode)) return file;
    file.cached = 1;
    file.device = static_cast<uint64_t>(info.st_dev);
    file.inode = static_cast<uint64_t>(info.st_ino);
    file.size = static_cast<int64_t>(info.st_size);
    file.change_ns = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    // Blocks of the file as it was before it changed are of no use now.
    for (int set = 0; set < CACHE_SETS; set++)
        for (CacheBlock& b : disk_cache.blocks[set])
            if (SameFile(b, file) && (b.size != file.size || b.change_ns != file.change_ns)) b.valid = 0;
    return file;
}

const uint8_t* DiskCacheBlock(int host_fd, const DiskCacheFile& file, uint32_t block, uint32_t& length) {
    uint64_t key = file.inode * 0x9E3779B97F4A7C15ull ^ (file.device << 7) ^ block;
    CacheBlock* set = disk_cache.blocks[(key ^ key >> 29) % CACHE_SETS];
    disk_cache.uses++;
    CacheBlock* slot = &set[0];
    for (int way = 0; way < CACHE_WAYS; way++) {
        CacheBlock& b = set[way];
        if (SameFile(b, file) && b.block == block) {
            b.last_used = disk_cache.uses;
            length = b.length;
            return b.data;
        }
        if (!b.valid || b.last_used < slot->last_used) slot = &b;
    }
    slot->valid = 0;
    uint32_t got = 0;
    off_t offset = static_cast<off_t>(block) * DISK_CACHE_BLOCK_BYTES;
    while (got < DISK_CACHE_BLOCK_BYTES) {
        ssize_t n = pread(host_fd, slot->data + got, DISK_CACHE_BLOCK_BYTES - got, offset + got);
        if (n < 0 && errno == EINTR) {
            CheckMachineStop();  // a read that a stop signal broke into ends the run now
            continue;
        }
        if (n < 0) return nullptr;
        if (n == 0) break;
        got += static_cast<uint32_t>(n);
    }
    slot->valid = 1;
    slot->device = file.device;
    slot->inode = file.inode;
    slot->size = file.size;
    slot->change_ns = file.change_ns;
    slot->block = block;
    slot->length = got;
    slot->last_used = disk_cache.uses;
    length = got;
    return slot->data;
}

void DiskCacheForget() {
    if (disk_cache.data == nullptr) return;
    for (int set = 0; set < CACHE_SETS; set++)
        for (CacheBlock& b : disk_cache.blocks[set]) b.valid = 0;
}
