// SPDX-License-Identifier: MIT
// The converter behind the DOS text stream of a document not written in
// Shift-JIS (UTF-8, UTF-16, EUC-JP, ISO-2022-JP): recognition
// (recognition.h) on the file's first bytes, then, at every refill of the
// stream's buffer, the file read on and turned into Shift-JIS by the
// decoder of its encoding. Shift-JIS, plain ASCII and anything recognition
// cannot place get no converter and pass through, byte for byte. Used by
// DosOpen's ", ccs=932" streams, the stream's refill, DosSeek and DosClose
// (platform/dos_files.cpp).
#pragma once

#include <cstdint>

#include "platform/encodings/euc_jp.h"
#include "platform/encodings/iso_2022_jp.h"
#include "platform/encodings/recognition.h"

constexpr uint32_t DECODER_RAW_BYTES = 16384;

struct DocumentDecoder {
    DocumentEncoding encoding = ENCODING_SHIFT_JIS;
    uint32_t skip_bytes = 0;  // the byte-order mark, skipped at the start
    uint8_t host_end = 0;     // the host file has been read to its end
    uint32_t raw_pos = 0;     // next byte of raw to convert
    uint32_t raw_len = 0;
    // Bytes of the host file, raw_len of them. The two buffers are not
    // cleared (nothing past their lengths is read), so that a decoder
    // touches only the memory its reads fill.
    uint8_t raw[DECODER_RAW_BYTES];
    // ISO-2022-JP: the designated set and SO, and its EUC-JP form.
    Iso2022State iso_state;
    uint32_t euc_pos = 0;
    uint32_t euc_len = 0;
    uint8_t euc[2 * DECODER_RAW_BYTES];
};

// The converter for the file open on host_fd (at offset 0), or nullptr when
// its bytes are to be read as they stand.
DocumentDecoder* OpenDocumentDecoder(int host_fd);
// Fills out with up to capacity converted bytes, reading host_fd as needed;
// 0 at the end of the file or after a read error (read_error then set).
uint32_t DecodeDocumentChunk(DocumentDecoder& decoder, int host_fd, uint8_t* out, uint32_t capacity,
                             uint8_t& read_error);
// Starts the conversion over at the beginning of the file (DosSeek to 0);
// false when the host file cannot be repositioned.
bool RewindDocumentDecoder(DocumentDecoder& decoder, int host_fd);
void CloseDocumentDecoder(DocumentDecoder* decoder);
