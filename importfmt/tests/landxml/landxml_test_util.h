// A LandXML run over a real file; the reader stays alive so its own state can be checked.
#pragma once

#include <string>

#include "../importfmt_test_util.h"
#include "landxml/LandXMLImporter.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEParcel.h"
#include "xchglib/ieObjects/IESurface.h"

namespace ifmt {

inline const wchar_t* const kLandXml = L"{11246CDA-812F-45dc-81D4-35173C9A9FE8}";

class LandXmlRun : public ReaderRun {
protected:
    void TearDown() override {
        importfmt::SetFreeMemoryQuery(nullptr);
        ReaderRun::TearDown();
    }

    // The body inside a LandXML root, after a Units element when one is given.
    static std::string Doc(const std::string& body, const std::string& units = "") {
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LandXML version=\"1.2\">\n";
        if (!units.empty()) doc += "<Units>" + units + "</Units>\n";
        return doc + body + "\n</LandXML>\n";
    }
    static std::string Metric(const std::string& attributes = "") {
        return "<Metric linearUnit=\"meter\" " + attributes + "/>";
    }

    int RunText(const std::string& text) {
        data = std::make_unique<CIEData>(settings);
        data->SetJobEnvironment(jobEnvironment);
        const CIEFormat format = MakeFormat(kLandXml);
        reader = std::make_unique<LandXMLImporter>(data.get(), Write(text, "in.xml"), &format);
        return reader->Execute();
    }
    int RunDoc(const std::string& body, const std::string& units = "") { return RunText(Doc(body, units)); }

    CIEAlignment* AlignmentAt(int i) { return Dataset().GetAlignment(i); }
    CIEHorizontalAlignment* Horizontal(int i) {
        return dynamic_cast<CIEHorizontalAlignment*>(AlignmentAt(i)->GetPart(IEAP_HORIZONTAL));
    }
    CIEVerticalAlignment* VerticalPart(int kindIndex) {
        return dynamic_cast<CIEVerticalAlignment*>(
            data->GetAlignmentPartsDictionary()->GetPart(IEAP_VERTICAL, kindIndex));
    }

    TIEJobEnvironment jobEnvironment;
    std::unique_ptr<LandXMLImporter> reader;
};

} // namespace ifmt
