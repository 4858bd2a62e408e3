// The attribute values of a point code, at any depth: registered in the job's object
// cache while held, and every change reported as an attribute change of the owning code.
#pragma once

#include "recdb/objects/container.h"

namespace zul::dbsdk {

template <class T, class Def, class Source>
class AttributeContainerBase : public ObjectIndexContainerBase<T, ObjectCache::ePointCodeAttr> {
public:
    // Under the owner's lock: refused definitions throw before anything is written.
    Pointer<T> add(const Def* definition, const Source& source) {
        boost::unique_lock<RwMutex> lock(getOwnerMutex());
        if (!definition || !isAttributeDefAllowed(*definition))
            throw InvalidArgumentException("AttributeContainerBase::add", "attributeDef");
        Pointer<T> item = create(*definition, source);
        return this->addToContainer(item.get(), true);
    }

protected:
    ~AttributeContainerBase() override = default;

    // The lock of the owner's values, which guards adding values too.
    virtual RwMutex& getOwnerMutex() = 0;
    virtual bool isAttributeDefAllowed(const Def& definition) const = 0;
    // Writes the row; the value is not yet in the container.
    virtual Pointer<T> create(const Def& definition, const Source& source) = 0;
    // -1, or the counted item number of a quantity's values.
    virtual int getQuantityIndex() const { return -1; }
    // -1 for top-level values, else the id of the value these belong to.
    virtual IdType getParentAttributeId() const { return kNoId; }
    // The owning code's attribute-change notification.
    virtual void fireAttributesChanged() = 0;

    void onItemAdded(T&, int) override { fireAttributesChanged(); }
    void onItemRemoving(T&) override {}
    void onItemRemoved(T&, int) override { fireAttributesChanged(); }
    void fireItemChanged(ObjectBase&, uint32_t) override { fireAttributesChanged(); }
};

} // namespace zul::dbsdk
