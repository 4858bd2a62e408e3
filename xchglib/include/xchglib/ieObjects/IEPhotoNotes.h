// Photos attached to an object or raw record: image path, camera direction and tilts.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

class CIEPhotoNote {
public:
    enum EValue : int { PN_AZIMUTH, PN_TILT_X, PN_TILT_Y, VALUE_COUNT };

    CIEPhotoNote() = default;
    CIEPhotoNote(const CIEPhotoNote&) = default;
    CIEPhotoNote& operator=(const CIEPhotoNote&) = default;
    virtual ~CIEPhotoNote() = default;

    void SetValue(int index, double value) {
        if (index >= 0 && index < VALUE_COUNT) m_values[index] = value;
    }
    double GetValue(int index) const { return index >= 0 && index < VALUE_COUNT ? m_values[index] : 0.0; }
    void SetPath(const CZulString& path) { m_path = path; }
    const CZulString& GetPath() const { return m_path; }
    void Reset() { *this = CIEPhotoNote(); }

private:
    double m_values[VALUE_COUNT] = {0.0, 0.0, 0.0};
    CZulString m_path;
};

class CIEPhotoNotes {
public:
    CIEPhotoNotes() = default;
    CIEPhotoNotes(const CIEPhotoNotes& o) { Append(o); }
    // Appends copies of the other list's notes; the notes held stay.
    CIEPhotoNotes& operator=(const CIEPhotoNotes& o);
    virtual ~CIEPhotoNotes() = default;

    // Appends and takes the note over; null is ignored, so copies never meet one.
    void AddNote(CIEPhotoNote* note) {
        if (note) m_notes.emplace_back(note);
    }
    int GetNoteCount() const { return static_cast<int>(m_notes.size()); }
    CIEPhotoNote* GetNote(int index) const;

private:
    void Append(const CIEPhotoNotes& o);
    std::vector<std::unique_ptr<CIEPhotoNote>> m_notes;
};
