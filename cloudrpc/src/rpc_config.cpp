// The configuration of the bridge and the library's attach check.
#include <atomic>

#include "baseutil/zul_trace.h"
#include "baseutil/zul_xml.h"
#include "cloudrpc/cloudrpc.h"
#include "corekit/zul_folders.h"

using zul_text::CZulString;

RpcRootUrls& GetRpcRootUrls() {
    static RpcRootUrls urls;
    return urls;
}

namespace {

// The text of the element whose start was just read; false at the end of the document.
bool ReadText(zul_xml::CZulXmlReader& reader, CZulString& text, CZulString& next) {
    CZulString attributes;
    CZulString name;
    if (!reader.ReadNextElement(name, attributes, text)) return false;
    next = name;
    return true;
}

zul_text::CZulStringA Narrow(CZulString text) { return zul_text::ToNarrow(text.Trim(), zul_text::CP_ANSI); }

} // namespace

bool ReadRpcConfig(RpcRootUrls& urls, const CZulString& folder) {
    zul_xml::CZulXmlReader reader;
    if (reader.Open(folder + L"/NimbrelRPC.xml") != zul_xml::XML_OK) {
        zul_AssertFailed("cloudrpcApp", __LINE__, L"NimbrelRPC.xml");
        zul_Log(0, "Failed to read zuldata/NimbrelRPC.xml required configuration file.");
        return false;
    }
    CZulString name, attributes, text;
    bool have = reader.ReadNextElement(name, attributes, text);
    while (have && name != L"/root") {
        const bool cloud = name == L"VXSDK";
        if (cloud || name == L"Quilmar") {
            // The address is the text of "RootURL", which must be the first child.
            have = reader.ReadNextElement(name, attributes, text);
            if (have && name == L"RootURL") {
                CZulString value, after;
                if (!ReadText(reader, value, after)) {
                    zul_AssertFailed("cloudrpcApp", __LINE__, L"RootURL");
                    zul_Log(0, cloud ? "No required VXSDK RootURL value set at zuldata/NimbrelRPC.xml."
                                     : "No required Quilmar RootURL value set at zuldata/NimbrelRPC.xml.");
                    return !cloud;
                }
                // Character data names its element; an empty "RootURL" goes straight to its end tag.
                if (after == L"RootURL") (cloud ? urls.vxsdkRootUrl : urls.quilmarRootUrl) = Narrow(value);
                have = reader.ReadNextElement(name, attributes, text);
            }
            continue; // the element reached is looked at without advancing
        }
        if (name == L"CAFile") {
            CZulString value, after;
            if (ReadText(reader, value, after) && after == L"CAFile") urls.caFile = Narrow(value);
        }
        have = reader.ReadNextElement(name, attributes, text);
    }
    return true;
}

CZulString RootHostAndPort(const CZulString& root, int& port) {
    port = root.Left(5) == L"https" ? 443 : 80;
    const int scheme = root.Find(L"://");
    const int start = scheme < 0 ? 0 : scheme + 3;
    int end = root.Find(L'/', start);
    if (end < 0) end = root.GetLength();
    CZulString host = root.Mid(start, end - start);
    // The port written after the host is the port to reach, not part of the host's name.
    const int colon = host.ReverseFind(L':');
    if (colon >= 0 && host.Find(L']') < colon) {
        const CZulString digits = host.Mid(colon + 1);
        int value = 0;
        bool ok = !digits.IsEmpty() && digits.GetLength() <= 5;
        for (int i = 0; ok && i < digits.GetLength(); ++i) {
            ok = digits[i] >= L'0' && digits[i] <= L'9';
            value = value * 10 + (digits[i] - L'0');
        }
        if (ok && value > 0 && value < 65536) port = value;
        host = host.Left(colon);
    }
    return host;
}

CZulString SafeCloudFileName(const CZulString& name) {
    // Only the last name of a path counts; what the service calls folders stays behind.
    int cut = -1;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] == L'/' || name[i] == L'\\') cut = i;
    CZulString safe;
    for (int i = cut + 1; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        const bool bad = c < 0x20 || c == 0x7F || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
                         c == L'>' || c == L'|';
        safe += bad ? L'_' : c;
    }
    safe.Trim();
    // No hidden names and no "." or "..": leading dots go.
    while (!safe.IsEmpty() && safe[0] == L'.') safe = safe.Mid(1);
    return safe.IsEmpty() ? CZulString(L"download") : safe;
}

namespace {
std::atomic<bool> g_attached{[] {
    CZulString folder;
    return ReadRpcConfig(GetRpcRootUrls(), GetInstallDataFolder(folder));
}()};
} // namespace

extern "C" int ZulLibraryAttach() { return g_attached.load() ? 1 : 0; }

bool RpcLibraryAttached() { return g_attached.load(); }

bool ReloadRpcConfig(const CZulString& folder) {
    GetRpcRootUrls() = RpcRootUrls();
    g_attached.store(ReadRpcConfig(GetRpcRootUrls(), folder));
    return g_attached.load();
}
