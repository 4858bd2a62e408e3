#include "corekit/zul_xml_parser.h"

#include <expat.h>

#include "baseutil/zul_file.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {

const char* const kSource = "XmlExpatParser";

const XML_Memory_Handling_Suite kMemorySuite = {zul_malloc, zul_realloc, zul_free};

void XMLCALL StartHandler(void* userData, const XML_Char* name, const XML_Char** attributes) {
    if (!userData || !name) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    static_cast<CXmlExpatParser*>(userData)->OnStartElement(name, attributes);
}

void XMLCALL EndHandler(void* userData, const XML_Char* name) {
    if (!userData) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    static_cast<CXmlExpatParser*>(userData)->OnEndElement(name);
}

void XMLCALL TextHandler(void* userData, const XML_Char* data, int length) {
    if (!userData) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    static_cast<CXmlExpatParser*>(userData)->OnCharacterData(data, length);
}

CZulString Wide(const char* utf8) { return utf8 && *utf8 ? zul_text::FromUtf8(utf8) : CZulString(); }

bool Fail(CZulString* errorText, const wchar_t* text, const CZulString& argument = CZulString()) {
    if (errorText) *errorText = zul_text::FormatArgs(zul_text::Translate(text).c_str(), argument);
    return false;
}

} // namespace

CXmlExpatParser::CXmlExpatParser() = default;

CXmlExpatParser::~CXmlExpatParser() { FreeParser(); }

bool CXmlExpatParser::Reset(const char* encoding) {
    if (!m_parser) m_parser = XML_ParserCreate_MM(encoding, &kMemorySuite, nullptr);
    else XML_ParserReset(m_parser, encoding);
    if (!m_parser) return false;
    XML_SetElementHandler(m_parser, StartHandler, EndHandler);
    XML_SetCharacterDataHandler(m_parser, TextHandler);
    XML_SetUserData(m_parser, this);
    return true;
}

void* CXmlExpatParser::GetBuffer(int size) { return m_parser ? XML_GetBuffer(m_parser, size) : nullptr; }

bool CXmlExpatParser::ParseBuffer(int length) {
    return m_parser && XML_ParseBuffer(m_parser, length, length == 0) == XML_STATUS_OK;
}

int CXmlExpatParser::GetErrorCode() const { return m_parser ? static_cast<int>(XML_GetErrorCode(m_parser)) : 0; }

const char* CXmlExpatParser::GetErrorText() const {
    return m_parser ? XML_ErrorString(XML_GetErrorCode(m_parser)) : nullptr;
}

void CXmlExpatParser::FreeParser() {
    if (m_parser) XML_ParserFree(m_parser);
    m_parser = nullptr;
}

bool CXmlExpatParser::ParseFile(const CZulString& path, int bufferSize, CZulString* errorText, const char* encoding) {
    Reset(encoding);
    zul_util::CZulFile file;
    if (!file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ))
        return Fail(errorText, L"Failed to open file");
    const auto parseError = [&] {
        return Fail(errorText, L"Failed to parse. Error code: {1}", zul_util::IntToStr(GetErrorCode()));
    };
    for (bool first = true;; first = false) {
        void* buffer = bufferSize > 0 ? GetBuffer(bufferSize) : nullptr;
        if (!buffer) return Fail(errorText, L"Not enough memory for buffer");
        const unsigned read = file.Read(buffer, static_cast<unsigned>(bufferSize));
        if (read == 0 && first) return Fail(errorText, L"Failed to read {1}", path);
        // A document that stops inside an element is no document: the end is parsed too.
        if (read == 0) return ParseBuffer(0) || parseError();
        if (XML_ParseBuffer(m_parser, static_cast<int>(read), XML_FALSE) != XML_STATUS_OK) return parseError();
        if (read < static_cast<unsigned>(bufferSize)) return ParseBuffer(0) || parseError();
    }
}

// ---- path parser ----

CXmlPathParser::~CXmlPathParser() { m_path.clear(); }

bool CXmlPathParser::Reset(const char* encoding) {
    m_path.clear();
    return CXmlExpatParser::Reset(encoding);
}

void CXmlPathParser::OnStartElement(const char* name, const char** attributes) {
    const CZulString element = Wide(name);
    Attributes map;
    for (int i = 0; attributes && attributes[i]; i += 2) {
        if (!attributes[i + 1]) {
            zul_AssertFailed(kSource, __LINE__, L"attribute without value");
            break;
        }
        map.emplace(Wide(attributes[i]), Wide(attributes[i + 1]));
    }
    m_path.push_back(element);
    OnElementStart(element, map);
}

void CXmlPathParser::OnEndElement(const char* name) {
    OnElementEnd(Wide(name));
    if (!m_path.empty()) m_path.pop_back();
}

void CXmlPathParser::OnCharacterData(const char* data, int length) {
    OnElementText(length > 0 ? zul_text::ToWide(data, static_cast<size_t>(length), zul_text::CP_UTF8) : CZulString());
}
