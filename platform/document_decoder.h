// The virtual PC's converter for documents not written in Shift-JIS: it
// recognises UTF-8, EUC-JP and ISO-2022-JP from the start of a file and
// turns them into Shift-JIS (code page 932) as the DOS text stream reads
// them, so that the program sees the Shift-JIS text such a file holds.
// Shift-JIS, plain ASCII and anything it cannot place pass through, byte
// for byte. Used by DosOpenDocument, DosGetcSlow's refill, DosSeek and
// DosClose (dos_files.cpp); defined in dos_document.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

enum DocumentEncoding : uint8_t {
    ENCODING_SHIFT_JIS = 0,  // also plain ASCII and binary data: read as they stand
    ENCODING_UTF8 = 1,
    ENCODING_EUC_JP = 2,
    ENCODING_ISO_2022_JP = 3,
};

// How much of a file recognition looks at, and the Shift-JIS code of 〓
// (geta mark), which stands for every character Shift-JIS cannot hold and
// for every byte sequence that is invalid in the document's encoding.
constexpr size_t RECOGNITION_PREFIX_BYTES = 65536;
constexpr uint16_t SJIS_GETA = 0x81AC;

struct Recognition {
    DocumentEncoding encoding = ENCODING_SHIFT_JIS;
    uint32_t skip_bytes = 0;  // a UTF-8 byte-order mark, not part of the text
};

// The encoding of a file whose first bytes are prefix[0 .. size). A
// sequence cut by the end of the prefix counts neither way: it may be the
// prefix's cut or the end of a truncated file.
Recognition RecognizeEncoding(const uint8_t* prefix, size_t size);

// The converter for the file open on host_fd (at offset 0), or nullptr when
// its bytes are to be read as they stand.
void* OpenDocumentDecoder(int host_fd);
// Fills out with up to capacity converted bytes, reading host_fd as needed;
// 0 at the end of the file or after a read error (read_error then set).
uint32_t DecodeDocumentChunk(void* decoder, int host_fd, uint8_t* out, uint32_t capacity,
                             uint8_t& read_error);
// Starts the conversion over at the beginning of the file (DosSeek to 0);
// false when the host file cannot be repositioned.
bool RewindDocumentDecoder(void* decoder, int host_fd);
void CloseDocumentDecoder(void* decoder);
DocumentEncoding DecoderEncoding(const void* decoder);
