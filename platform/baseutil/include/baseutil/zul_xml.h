// XML of the base utilities: a pull reader over expat and the text builders of the writers.
//
// Reader items, in document order:
//   start tag      name, attribute text (` a="1" b="x"`, values escaped), empty text;
//                  a self-closing tag is one item whose attribute text ends with "/"
//                  and has no closing item;
//   character data the next item, carrying the enclosing element's name, an empty attribute
//                  text and the text (joined across expat's pieces); text that is only white
//                  space is dropped unless it is the whole content of a leaf element;
//   end tag        "/" followed by the name.
// Comments, processing instructions and the declaration produce no items.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_xml {

using zul_text::CZulString;

// Results of ParseXmlFile / LoadXmlFile.
constexpr int XML_OK = 0;
constexpr int XML_CANNOT_OPEN = 1;
constexpr int XML_NOT_WELL_FORMED = 2;
constexpr int XML_OTHER_ERROR = 3;

class CZulXmlReader {
public:
    CZulXmlReader();
    virtual ~CZulXmlReader();
    CZulXmlReader(const CZulXmlReader&) = delete;
    CZulXmlReader& operator=(const CZulXmlReader&) = delete;

    // Opens the file, checks that the whole document is well-formed and positions the reader
    // before the first item. Returns XML_OK, XML_CANNOT_OPEN or XML_NOT_WELL_FORMED; a
    // malformed document is traced with its line and column and leaves the reader closed.
    int Open(const CZulString& path);
    void Close();

    // The next item (see above); false at the end of the document or after an error, with the
    // three outputs emptied.
    bool ReadNextElement(CZulString& name, CZulString& attributes, CZulString& text);

    // Value of a named attribute in an item's attribute text, entities decoded; empty when the
    // attribute is missing. The bool form says whether it was present.
    CZulString GetAttribute(const CZulString& attributes, const wchar_t* attributeName) const;
    bool GetAttribute(CZulString& value, const CZulString& attributes, const wchar_t* attributeName) const;

    // Splits an element's text at `separator`. With an empty `text` the next item is taken
    // when it is the character data of the element just read (its text is then stored in
    // `text`); otherwise the element has no text and the list is empty. A blank separator
    // splits at every run of white space and ignores white space at both ends. False only when
    // the reader is not open or has failed.
    bool ReadList(CZulString& text, std::vector<CZulString>& list, wchar_t separator);

    bool IsOpen() const { return m_open; }
    // No error so far (an unreadable or malformed document makes it false).
    bool IsValid() const { return m_valid; }
    // The whole document has been read: every item was taken and the document was complete.
    bool IsAtEnd() const;
    bool IsEof() const { return IsAtEnd(); }

    // A flag the element parsers of a document walk may use to tell each other that an
    // element may be read; the reader itself never changes it. Set after Open.
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready = true) { m_ready = ready; }

    // Names of the open elements after the last item, outermost first.
    const std::vector<CZulString>& GetPath() const { return m_path; }
    // Line and column (1-based) and expat's text of the last error; 0 and empty when none.
    int GetErrorLine() const { return m_errorLine; }
    int GetErrorColumn() const { return m_errorColumn; }
    const CZulString& GetErrorText() const { return m_errorText; }

private:
    struct Item {
        CZulString name;
        CZulString attributes;
        CZulString text;
        bool isText = false;
    };
    struct Impl;

    bool Fill();
    bool Peek(Item*& item);

    std::unique_ptr<Impl> m_impl;
    std::deque<Item> m_items;
    std::vector<CZulString> m_path;
    CZulString m_errorText;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    bool m_open = false;
    bool m_valid = true;
    bool m_ready = true;
    friend struct ReaderCallbacks;
};

// Loads the file into an existing reader (same results as CZulXmlReader::Open).
int ParseXmlFile(const CZulString& path, CZulXmlReader& reader);
// Makes a reader and loads the file into it; on XML_OK `reader` holds it, otherwise `reader`
// is left untouched.
int LoadXmlFile(const CZulString& path, std::unique_ptr<CZulXmlReader>& reader);

// ---- Text builders of the writers ----
//
// A formatting mode is the union of ElementMode flags, one attribute choice and one shape:
//   kind 1  no attributes: the start tag is complete; alone it is a block tag on its own line
//   kind 2  attributes follow: OpenElement leaves the start tag open ("<name"), the caller
//           closes it with ">"; alone, CloseElement closes it as an empty element ("/>")
//   kind 4  block shape: "<name>" CR LF ... "</name>" CR LF
//   kind 3  text shape: "<name>" text "</name>" CR LF on one line
//   kind 0  empty shape: "<name/>" CR LF (no attributes), or "<name" attributes "/>" CR LF
// The raw value 2 (= ElementMode(1)) is the plain block start or end tag.
// Nothing is indented: line breaks only.
int ElementMode(int kind);
CZulString OpenElement(const wchar_t* name, int mode);
CZulString CloseElement(const wchar_t* name, int mode);
// Closes a start tag left open for attributes as an empty element: "/>" CR LF.
CZulString CloseEmptyElement();
// ` name="value"` with the value escaped; flag 1 also writes tab, CR and LF as character
// references so that they survive a reader's attribute-value normalisation.
CZulString FormatAttribute(const wchar_t* name, const wchar_t* value, int flag = 0);
// & < > " ' as entities. Characters that XML 1.0 cannot carry at all (other control
// characters, lone surrogates, U+FFFE, U+FFFF) become U+FFFD so the file stays readable.
CZulString EscapeText(const wchar_t* text);

} // namespace zul_xml
