// Streaming XML reading over expat. CXmlExpatParser owns one expat parser and hands
// its raw callbacks (UTF-8) to a subclass; CXmlPathParser turns them into wide text,
// keeps the names of the open elements and hands an attribute map to its subclass.
#pragma once

#include <map>
#include <vector>

#include "baseutil/zul_string.h"

struct XML_ParserStruct;

class CXmlExpatParser {
public:
    CXmlExpatParser();
    // One parser belongs to one object.
    CXmlExpatParser(const CXmlExpatParser&) = delete;
    CXmlExpatParser& operator=(const CXmlExpatParser&) = delete;
    virtual ~CXmlExpatParser();

    // Creates the parser on first use (its memory from the program's heap), otherwise
    // resets it for a new document; null encoding: the document's own declaration.
    // False when no parser could be made.
    virtual bool Reset(const char* encoding = nullptr);
    virtual void OnStartElement(const char* name, const char** attributes) = 0;
    virtual void OnEndElement(const char* name) = 0;
    virtual void OnCharacterData(const char* data, int length) = 0;

    // A buffer of at least `size` bytes inside the parser; null without a parser or memory.
    void* GetBuffer(int size);
    // Parses `length` bytes placed in the buffer; 0 marks the end of the document.
    bool ParseBuffer(int length);
    int GetErrorCode() const;
    // Expat's English text of the current error; null without a parser.
    const char* GetErrorText() const;
    void FreeParser();

    // Reads and parses the whole file in chunks of `bufferSize` bytes. On failure
    // `errorText` (when given) says which step failed: "Failed to open file", "Not
    // enough memory for buffer", "Failed to read <path>" (an empty file too) or "Failed
    // to parse. Error code: <expat's number>" (a document that ends inside an element too).
    bool ParseFile(const zul_text::CZulString& path, int bufferSize, zul_text::CZulString* errorText = nullptr,
                   const char* encoding = nullptr);

private:
    XML_ParserStruct* m_parser = nullptr;
};

class CXmlPathParser : public CXmlExpatParser {
public:
    using Attributes = std::map<zul_text::CZulString, zul_text::CZulString>;

    CXmlPathParser() = default;
    ~CXmlPathParser() override;

    // Also empties the path.
    bool Reset(const char* encoding = nullptr) override;
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* data, int length) override;

    // The path ends with the element during both calls; text comes as expat splits it.
    virtual void OnElementStart(const zul_text::CZulString& name, const Attributes& attributes) = 0;
    virtual void OnElementEnd(const zul_text::CZulString& name) = 0;
    virtual void OnElementText(const zul_text::CZulString& text) = 0;

    // Names of the open elements, outermost first.
    const std::vector<zul_text::CZulString>& GetPath() const { return m_path; }

private:
    std::vector<zul_text::CZulString> m_path;
};
