// SPDX-License-Identifier: MIT
// How the data tools write their files: the whole file is made in memory,
// written under a temporary name beside the final one and renamed into
// place only when every byte is on disk, so that a failed or interrupted
// run never leaves a partial file under the name the viewer looks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False, with a message, when the file cannot be written; the temporary
// file is removed then and an older file of the final name stays as it was.
bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
