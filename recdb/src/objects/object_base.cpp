#include "recdb/objects/object_base.h"

#include "recdb/core/database.h"
#include "recdb/job/job.h"

namespace zul::dbsdk {

Job* IDbObject::getJob() const {
    const IDbObject* parent = getParent();
    return parent ? parent->getJob() : nullptr;
}

SqliteDatabase* IDbObject::getDatabase() const {
    const IDbObject* parent = getParent();
    return parent ? parent->getDatabase() : nullptr;
}

ObjectCache* IDbObject::getObjectCache() const {
    const IDbObject* parent = getParent();
    return parent ? parent->getObjectCache() : nullptr;
}

void ObjectBase::release() {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    clear(true);
    destroy();
}

Transaction ObjectBase::beginTransaction() {
    SqliteDatabase* database = getDatabase();
    if (!database) throw PointerException(L"Fatal error! Null job referenced.");
    // The job tells its subscribers of the savepoints its records begin.
    Job* job = getJob();
    return database->beginTransaction(job ? job->getTransactionObserver() : nullptr);
}

void ObjectBase::assertValid(const ObjectBase* object) {
    if (!object) throw PointerException(L"Fatal error! Null pointer referenced.");
    if (!object->isValid()) throw PointerException(L"Fatal error! Deleted object referenced.");
}

void RecordObject::clear(bool destroying) {
    IItemContainer* owner = m_owner.load();
    if (!owner) return;
    ObjectHold hold(this, !destroying);
    if (!destroying) owner->removeItem(*this);
    m_owner = nullptr;
}

RwMutex& RecordObject::getItemsMutex() const {
    IItemContainer* owner = m_owner.load();
    if (!owner) throw PointerException(L"Fatal error! Deleted object referenced.");
    return owner->getItemsMutex();
}

void RecordObject::notifyChanged(uint32_t mask) {
    if (IItemContainer* owner = m_owner.load()) owner->fireItemChanged(*this, mask);
}

void RecordObject::erase() {
    boost::unique_lock<RwMutex> lock(getItemsMutex());
    deleteRow();
    clear(false);
}

zul_text::CZulString NamedObject::getName() const {
    if (!getOwner()) return m_name;
    boost::shared_lock<RwMutex> lock(getItemsMutex());
    return m_name;
}

void NamedObject::setName(const zul_text::CZulString& name) {
    boost::unique_lock<RwMutex> lock(getItemsMutex());
    setNameUnlocked(name);
}

void NamedObject::setNameUnlocked(const zul_text::CZulString& name) {
    if (m_name == name) return;
    const zul_text::CZulString oldName = m_name;
    storeName(name);
    m_name = name;
    if (INameListener* listener = getNameListener()) listener->itemRenamed(*this, oldName, name);
    onNameChanged(oldName);
}

} // namespace zul::dbsdk
