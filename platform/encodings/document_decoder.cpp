// SPDX-License-Identifier: MIT
// The stream glue of converted documents: the first 64 KB read once for
// recognition (what it found kept for the same file's next open while the
// file is unchanged), then the host file read on in 16 KB pieces behind the
// bytes not yet converted, each piece turned into Shift-JIS by its
// encoding's decoder (ISO-2022-JP through an EUC-JP buffer of its own).
#include "platform/encodings/document_decoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/encodings/cp932.h"
#include "platform/encodings/utf16.h"
#include "platform/encodings/utf8.h"
#include "platform/machine_internal.h"

namespace {

// The start of a document being opened, read once for its recognition.
struct RecognitionBuffer {
    uint8_t prefix[RECOGNITION_PREFIX_BYTES] = {};
};
RecognitionBuffer recognition_buffer;

// The recognition of the last document opened, for its next open (the
// viewer opens a document once to see that it can, then again to read it):
// used again while the file's device, inode, size and times are as they
// were, and kept only for a file whose last change was not so recent that
// a further one might leave those times the same.
struct LastRecognition {
    bool valid = false;
    struct stat file = {};
    Recognition recognition;
};
LastRecognition last_recognition;

bool SameFileAsItWas(const struct stat& now, const struct stat& then) {
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
           now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}

// Reads more of the host file behind the bytes not yet converted; false at
// the end of the file or on a read error.
bool ReadMore(DocumentDecoder& decoder, int host_fd, uint8_t& read_error) {
    uint32_t left = decoder.raw_len - decoder.raw_pos;
    std::memmove(decoder.raw, decoder.raw + decoder.raw_pos, left);
    decoder.raw_pos = 0;
    decoder.raw_len = left;
    for (;;) {
        ssize_t got = read(host_fd, decoder.raw + left, DECODER_RAW_BYTES - left);
        if (got > 0) {
            decoder.raw_len += uint32_t(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            CheckMachineStop();  // a read that a stop signal broke into ends the run now
            continue;
        }
        if (got < 0) read_error = 1;
        return false;
    }
}

// ISO-2022-JP: as much of raw as fits turned into EUC-JP behind what is
// left of euc, then converted.
void ConvertIso2022(DocumentDecoder& decoder, uint8_t* out, uint32_t& n, uint32_t capacity) {
    for (;;) {
        uint32_t left = decoder.euc_len - decoder.euc_pos;
        std::memmove(decoder.euc, decoder.euc + decoder.euc_pos, left);
        decoder.euc_pos = 0;
        decoder.euc_len = left;
        TranscodeIso2022(decoder.iso_state, decoder.raw, decoder.raw_pos, decoder.raw_len,
                         decoder.host_end != 0, decoder.euc, decoder.euc_len, sizeof decoder.euc);
        bool final = decoder.host_end && decoder.raw_pos == decoder.raw_len;
        uint32_t before = n;
        ConvertEuc(decoder.euc, decoder.euc_pos, decoder.euc_len, final, out, n, capacity);
        if (n == before || capacity - n < 2 || decoder.raw_pos == decoder.raw_len) break;
    }
}

void ResetDecoderState(DocumentDecoder& decoder) {
    decoder.host_end = 0;
    decoder.raw_pos = decoder.raw_len = 0;
    decoder.euc_pos = decoder.euc_len = 0;
    decoder.iso_state = {};
}

}  // namespace

DocumentDecoder* OpenDocumentDecoder(int host_fd) {
    struct stat info = {};
    bool known = fstat(host_fd, &info) == 0;
    const struct stat& last = last_recognition.file;
    Recognition recognition;
    if (known && last_recognition.valid && SameFileAsItWas(info, last)) {
        recognition = last_recognition.recognition;
    } else {
        uint8_t* prefix = recognition_buffer.prefix;
        constexpr size_t PREFIX_BYTES = sizeof recognition_buffer.prefix;
        size_t size = 0;
        while (size < PREFIX_BYTES) {
            ssize_t got = pread(host_fd, prefix + size, PREFIX_BYTES - size, off_t(size));
            if (got < 0 && errno == EINTR) {
                CheckMachineStop();  // a read that a stop signal broke into ends the run now
                continue;
            }
            if (got <= 0) break;
            size += size_t(got);
        }
        recognition = RecognizeEncoding(prefix, size);
        last_recognition.valid = known && S_ISREG(info.st_mode) && HostTimesSettled(info);
        last_recognition.file = info;
        last_recognition.recognition = recognition;
    }
    if (recognition.encoding == ENCODING_SHIFT_JIS) return nullptr;

    DocumentDecoder* decoder = new DocumentDecoder;
    decoder->encoding = recognition.encoding;
    decoder->skip_bytes = recognition.skip_bytes;
    if (!RewindDocumentDecoder(*decoder, host_fd)) {
        CloseDocumentDecoder(decoder);
        return nullptr;
    }
    return decoder;
}

bool RewindDocumentDecoder(DocumentDecoder& decoder, int host_fd) {
    ResetDecoderState(decoder);
    return lseek(host_fd, off_t(decoder.skip_bytes), SEEK_SET) >= 0;
}

uint32_t DecodeDocumentChunk(DocumentDecoder& decoder, int host_fd, uint8_t* out, uint32_t capacity,
                             uint8_t& read_error) {
    uint32_t n = 0;
    for (;;) {
        switch (decoder.encoding) {
            case ENCODING_UTF8:
                ConvertUtf8(decoder.raw, decoder.raw_pos, decoder.raw_len, decoder.host_end != 0, out, n,
                            capacity);
                break;
            case ENCODING_EUC_JP:
                ConvertEuc(decoder.raw, decoder.raw_pos, decoder.raw_len, decoder.host_end != 0, out, n,
                           capacity);
                break;
            case ENCODING_ISO_2022_JP: ConvertIso2022(decoder, out, n, capacity); break;
            case ENCODING_UTF16LE:
            case ENCODING_UTF16BE:
                ConvertUtf16(decoder.encoding == ENCODING_UTF16BE, decoder.raw, decoder.raw_pos,
                             decoder.raw_len, decoder.host_end != 0, out, n, capacity);
                break;
            case ENCODING_SHIFT_JIS: MachineFault("a Shift-JIS document has no converter");
        }
        if (capacity - n < 2) return n;  // full: a code point may take two bytes
        bool input_left = decoder.raw_pos < decoder.raw_len || decoder.euc_pos < decoder.euc_len;
        if (decoder.host_end) {
            if (!input_left || n > 0) return n;
            continue;  // the last pass of a converter that stopped for room
        }
        if (!ReadMore(decoder, host_fd, read_error)) decoder.host_end = 1;
    }
}

void CloseDocumentDecoder(DocumentDecoder* decoder) { delete decoder; }
