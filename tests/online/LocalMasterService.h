#pragma once
// The master service of the product (tools/master) in the test's own
// process, on 127.0.0.1 and a free port: each test scripts the answers it
// needs and reads the requests it got.
#include "tools/master/MasterService.h"

#include "online/WebCodec.h"

#include <zlib.h>

#include <string>
#include <vector>

using CLocalMasterService = master::CMasterService;

// Inflates the base64 of a deflated file, as the service unpacks a log;
// "<bad>" when it is no such text.
inline std::string inflateLog(const std::string& packed)
{
    std::vector<uint8_t> bytes;
    if (!NetConsoleSpace::base64Decode(packed, bytes))
        return "<bad>";
    std::vector<uint8_t> out(1 << 20);
    uLongf length = out.size();
    if (uncompress(out.data(), &length, bytes.data(), bytes.size()) != Z_OK)
        return "<bad>";
    return std::string(reinterpret_cast<const char*>(out.data()), length);
}
