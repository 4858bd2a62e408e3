// The line-oriented text writer: the custom text formats, and the base of every writer
// that writes one text line per point. Subclasses replace single steps.
#pragma once

#include <cstdio>

#include "xchglib/ieUtils/IEExporter.h"

class CIEObject;
class CIEStation;
class CIECodesDataInterface;
class CIEGPSPosition;
class TIETextFileLayout;

class ASCIIExporter : public CExporter {
public:
    ASCIIExporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~ASCIIExporter() override;

    int GetNumberOfSteps() override;
    bool SingleStep() override;

    virtual bool OpenFile();
    virtual bool ExportObject(int index);
    // Always false: closing ends the run.
    virtual bool CloseFile();
    virtual bool ExportPoint(const CIEStation* station, const CIEObject* object);
    virtual CZulString& CodesToText(CZulString& out, const CIECodesDataInterface* codes, bool descriptions,
                                    bool attributes, bool strings, bool controlCodes, const CZulString& note);
    virtual bool WriteHeader();
    virtual bool WriteFooter() { return true; }

protected:
    // One whole text to the stream; a failed write marks the run failed (-21).
    bool WriteText(FILE* stream, const CZulString& text);
    // Opens a file of the run ("wb+" or "ab+"), recorded so that a cancel removes it.
    FILE* OpenOutput(const CZulString& path, const char* mode);
    // fclose; a failed close marks the run failed. The stream is null afterwards.
    void CloseStream(FILE*& stream);
    bool WritesAllDatasets() const;
    const TIETextFileLayout* Layout() const;
    wchar_t Separator() const;
    // What a line's columns read: the station and object, and for a GNSS position the
    // position and the station its heights come from (null: none).
    struct TLineSource {
        const CIEStation& station;
        const CIEObject& object;
        const CIEGPSPosition* gnss;
        const CIEStation* heights;
    };
    // The column text of one id (empty for unknown ids).
    CZulString ColumnText(int id, const TLineSource& source);

    FILE* m_stream = nullptr;
    CZulString m_text;
};

// True when the value is the exchange data's "no value".
bool IsUndefinedValue(double value);
// The object's station when it is a point-like object (kinds 0 to 2, arcs and texts too).
const CIEStation* PointStationOf(const CIEObject* object);
// The name of the first applied code's definition, "" when none.
CZulString FirstCodeName(const CIECodesDataInterface* codes);
