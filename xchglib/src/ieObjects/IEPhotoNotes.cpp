#include "xchglib/ieObjects/IEPhotoNotes.h"

CIEPhotoNotes& CIEPhotoNotes::operator=(const CIEPhotoNotes& o) {
    if (this != &o) Append(o);
    return *this;
}

void CIEPhotoNotes::Append(const CIEPhotoNotes& o) {
    for (const auto& note : o.m_notes) m_notes.push_back(std::make_unique<CIEPhotoNote>(*note));
}

CIEPhotoNote* CIEPhotoNotes::GetNote(int index) const {
    return index >= 0 && index < GetNoteCount() ? m_notes[static_cast<size_t>(index)].get() : nullptr;
}
