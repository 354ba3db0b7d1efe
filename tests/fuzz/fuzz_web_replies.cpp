// Fuzz target of what the HTTP transport reads from the frontend: a response
// body in the frontend's codec, and the proxy list inside it. A body decodes
// or is refused; what decodes encodes back to the same text; the list gives
// at most one proxy a line, each with a port, secure exactly on "443".
#include "online/ProxyList.h"
#include "online/WebCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ProxyListCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string text = "untouched";
    if (NetConsoleSpace::decodeWebText(body, text))
    {
        check(text.find('\0') == std::string::npos);
        std::string back;
        check(NetConsoleSpace::decodeWebText(NetConsoleSpace::encodeWebText(text), back) && back == text);
        checkProxyList(text);
    }
    else
        check(text.empty());
    // The same bytes as a list that arrived in the clear.
    checkProxyList(body);
    std::vector<uint8_t> bytes;
    if (NetConsoleSpace::base64Decode(body, bytes))
        check(NetConsoleSpace::base64Encode(bytes.data(), bytes.size()).size() == body.size());
    return 0;
}
