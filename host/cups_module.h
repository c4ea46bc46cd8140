// SPDX-License-Identifier: MIT
// The face of the CUPS module (host/cups/cups_module.cpp), a shared object
// the host loads with dlopen the first time a run prints to CUPS, so that
// libcups, cairo and the printout renderer are never loaded by a run that
// does not. Plain C types only: the module and the host are built apart.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* CUPS_MODULE_FILE = "yomitoria-cups.so";
constexpr int CUPS_MODULE_VERSION = 1;

struct CupsJob {
    const char* destination = nullptr;  // NAME or NAME/INSTANCE; nullptr or "" for the default
    int raw = 0;                        // 1: the printer's own bytes; 0: the pages rendered into a PDF
    const uint8_t* bytes = nullptr;     // the whole job as the port received it
    size_t size = 0;
    const char* title = "";  // the job's name in the queue, UTF-8
};

struct CupsJobSent {
    int job_id = 0;                // the job's number at CUPS
    char destination[128] = {};    // the destination's name (the default's own name too)
    char error[512] = {};          // why nothing was sent, when the submit fails
};

// The module's entry points, looked up by these names.
extern "C" {
using CupsModuleVersionFunction = int (*)();
// 1 when sent (sent filled), 0 when nothing was sent (sent->error says why).
using CupsSubmitFunction = int (*)(const CupsJob* job, CupsJobSent* sent);
// 1 when CUPS has a default destination.
using CupsHasDefaultFunction = int (*)();
}
