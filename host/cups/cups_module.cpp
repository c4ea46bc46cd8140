// SPDX-License-Identifier: MIT
// The CUPS module (yomitoria-cups.so): sends a whole print job to a CUPS
// destination through libcups. The printer's bytes are rendered as the
// printout viewer renders them (tools/printout) into a PDF whose sheets are
// the destination's default paper (the locale's where it names none), each
// printer page at its true size in the middle, never scaled, and the PDF is
// streamed into the job as cairo makes it; a raw port sends the bytes as
// they are. Loaded by host/print_jobs.cpp only when a run prints to CUPS.
// Ref: CUPS Programming Manual, "Destinations" and "Submitting a Print Job".
#include <cups/cups.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "host/cups_module.h"
#include "tools/printout/printout.h"

namespace {

void Say(char* out, size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

// The paper of the destination's default media, from the size CUPS knows
// for it or else from the media's PWG or legacy name; the locale's when it
// gives none.
printout::Paper DestinationPaper(cups_dest_t* dest, cups_dinfo_t* info) {
    cups_size_t size = {};
    if (info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
        size.width > 0 && size.length > 0)
        return {"", size.width / 2540.0, size.length / 2540.0};
    const char* media = cupsGetOption("media", dest->num_options, dest->options);
    ipp_attribute_t* attribute = info ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media") : nullptr;
    if (!media && attribute) media = ippGetString(attribute, 0, nullptr);
    if (media) {
        pwg_media_t* pwg = pwgMediaForPWG(media);
        if (!pwg) pwg = pwgMediaForLegacy(media);
        if (pwg && pwg->width > 0 && pwg->length > 0) return {"", pwg->width / 2540.0, pwg->length / 2540.0};
    }
    return printout::LocalePaper();
}

bool WriteToJob(void*, const uint8_t* data, size_t size) {
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data), size) ==
           HTTP_STATUS_CONTINUE;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int YtCupsModuleVersion() { return CUPS_MODULE_VERSION; }

__attribute__((visibility("default"))) int YtCupsHasDefault() {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return 0;
    cupsFreeDests(1, dest);
    return 1;
}

__attribute__((visibility("default"))) int YtCupsSubmit(const CupsJob* job, CupsJobSent* sent) {
    std::string name = job->destination ? job->destination : "";
    std::string instance;
    if (size_t slash = name.find('/'); slash != std::string::npos) {
        instance = name.substr(slash + 1);
        name.resize(slash);
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(),
                                         instance.empty() ? nullptr : instance.c_str());
    if (!dest) {
        std::string why = name.empty() ? "CUPS has no default destination"
                                       : "CUPS has no destination " + std::string(job->destination);
        const char* cups_error = cupsLastErrorString();
        if (cups_error && *cups_error && cupsLastError() > IPP_STATUS_OK_CONFLICTING)
            why += std::string(" (") + cups_error + ")";
        Say(sent->error, sizeof sent->error, why);
        return 0;
    }
    Say(sent->destination, sizeof sent->destination,
        dest->instance ? std::string(dest->name) + "/" + dest->instance : std::string(dest->name));
    std::string where = std::string("CUPS destination ") + sent->destination;

    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    printout::Printout rendered;
    std::span<const uint8_t> bytes(job->bytes, job->size);
    if (!job->raw) {
        rendered = printout::RenderCapture(bytes);
        if (rendered.language == printout::LANGUAGE_UNKNOWN) {
            Say(sent->error, sizeof sent->error, "the job is not a printer stream that can be shown: " + rendered.error);
            if (info) cupsFreeDestInfo(info);
            cupsFreeDests(1, dest);
            return 0;
        }
    }
    int job_id = 0;
    ipp_status_t status = cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job_id, job->title, 0, nullptr);
    if (status > IPP_STATUS_OK_CONFLICTING || job_id <= 0) {
        Say(sent->error, sizeof sent->error, where + " did not take the job: " + cupsLastErrorString());
        if (info) cupsFreeDestInfo(info);
        cupsFreeDests(1, dest);
        return 0;
    }
    bool written = false;
    std::string error;
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job_id, job->title,
                              job->raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE) {
        if (job->raw)
            written = WriteToJob(nullptr, job->bytes, job->size);
        else
            written = printout::WritePdfTo(rendered, DestinationPaper(dest, info), WriteToJob, nullptr,
                                           "the job's PDF", error);
        // The document ends in either case; a job whose data did not all go
        // is cancelled below.
        status = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
        if (status > IPP_STATUS_OK_CONFLICTING && written) {
            written = false;
            error = cupsLastErrorString();
        }
    } else {
        error = cupsLastErrorString();
    }
    if (!written) {
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job_id);
        Say(sent->error, sizeof sent->error, where + " did not take the job's data: " + error);
    }
    sent->job_id = job_id;
    if (info) cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    return written ? 1 : 0;
}

}  // extern "C"
