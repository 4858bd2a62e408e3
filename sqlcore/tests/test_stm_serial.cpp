// Serial type objects, fixed-type arrays, the polymorphic unpack and the type registry.
#include <cstring>

#include "baseutil/zul_memory.h"
#include "test_stm_util.h"

using namespace stmtest;
using CStrA = zul_text::CZulStringT<char>;
using CStrW = zul_text::CZulStringT<wchar_t>;

namespace {

template <class T>
struct Owned {
    T* p = nullptr;
    ~Owned() { delete p; }
    T* operator->() const { return p; }
};

template <class O>
Bytes PackObj(O* obj) {
    Mem m;
    EXPECT_EQ(S_OK, obj->pack(m.get()));
    EXPECT_EQ(static_cast<long>(m.All().size()), obj->size());
    return m.All();
}

// A persisted COM object holding one int.
class CPersistInt : public IPersistStream {
public:
    static const CLSID kClsid;
    static int s_live;
    explicit CPersistInt(int v = 0) : value(v) { ++s_live; }
    virtual ~CPersistInt() { --s_live; }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IPersistStream) {
            *out = static_cast<IPersistStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        const uint32_t left = --refs;
        if (!left) delete this;
        return left;
    }
    HRESULT GetClassID(CLSID* id) override {
        *id = clsid();
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* s) override {
        uint32_t got = 0;
        HRESULT hr = s->Read(&value, 4, &got);
        return FAILED(hr) ? hr : got == 4 ? S_OK : E_FAIL;
    }
    HRESULT Save(IStream* s, int) override { return s->Write(&value, 4, nullptr); }
    HRESULT GetSizeMax(uint64_t* size) override {
        *size = 4;
        return S_OK;
    }
    virtual const CLSID& clsid() const { return kClsid; }
    int value;
    uint32_t refs = 1;
};
const CLSID CPersistInt::kClsid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
int CPersistInt::s_live = 0;

class COtherPersist : public CPersistInt {
public:
    static const CLSID kClsid;
    const CLSID& clsid() const override { return kClsid; }
};
const CLSID COtherPersist::kClsid = {0x99, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};

// An object without persistence.
class CPlain : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    uint32_t refs = 1;
};

HRESULT CreatePersistInt(REFIID iid, void** out) {
    auto* obj = new CPersistInt();
    const HRESULT hr = obj->QueryInterface(iid, out);
    obj->Release();
    return hr;
}

} // namespace

TEST(StmSerial, FactoriesMakeEmptyObjectsAndTheRootCannotBeMade) {
    STM::iserialtype_t* root = reinterpret_cast<STM::iserialtype_t*>(1);
    EXPECT_FALSE(STM::t_Create(&root));
    EXPECT_EQ(nullptr, root);
    EXPECT_TRUE(STM::t_Create<STM::serial_of_t<int>>(nullptr));
    EXPECT_TRUE(STM::t_Create<STM::cfixedTypeArray_t<CStrW>>(nullptr));
    EXPECT_TRUE(STM::t_Create<STM::crawmem_t>(nullptr));

    Owned<STM::serial_of_t<CStrW>> s;
    ASSERT_TRUE(STM::t_Create(&s.p));
    EXPECT_EQ(15, s->type_id());
    EXPECT_EQ(CStrW(L""), *s->value_ptr());
    CStrW text(L"style");
    EXPECT_GE(s->set_value(&text), 0);
    std::unique_ptr<STM::iserialtype_t> dup(s->duplicate());
    STM::serial_of_t<CStrW>* typed = nullptr;
    ASSERT_TRUE(dup->cast(&typed));
    EXPECT_EQ(CStrW(L"style"), *typed->value_ptr());
}

TEST(StmSerial, EachClassAnswersOnlyItsOwnTypedCast) {
    Owned<STM::serial_of_t<int>> i;
    ASSERT_TRUE(STM::t_Create(&i.p));
    STM::serial_of_t<int>* asInt = nullptr;
    STM::serial_of_t<unsigned>* asUint = nullptr;
    STM::iserialtype_t* asRoot = nullptr;
    STM::ifixedTypeArray_t* asArray = nullptr;
    EXPECT_TRUE(i->cast(&asInt));
    EXPECT_EQ(i.p, asInt);
    EXPECT_FALSE(i->cast(&asUint));
    EXPECT_FALSE(i->cast(&asArray));
    EXPECT_TRUE(i->cast(&asRoot));
    EXPECT_EQ(S_OK, i->query(&asRoot));

    Owned<STM::cfixedTypeArray_t<CStrA>> narrowArray;
    ASSERT_TRUE(STM::t_Create(&narrowArray.p));
    EXPECT_TRUE(narrowArray->cast(&asArray));
    STM::cfixedTypeArray_t<CStrW>* wideArray = nullptr;
    EXPECT_FALSE(narrowArray->cast(&wideArray));
    Owned<STM::cfixedTypeArray_t<char>> chars;
    ASSERT_TRUE(STM::t_Create(&chars.p));
    STM::cfixedTypeArray_t<char>* asChars = nullptr;
    EXPECT_TRUE(chars->cast(&asChars));
}

TEST(StmSerial, ValueObjectsCheckTheirTypeId) {
    Owned<STM::serial_of_t<char>> c;
    ASSERT_TRUE(STM::t_Create(&c.p));
    char a = 'A';
    c->set_value(&a);
    Mem m(PackObj(c.p));
    EXPECT_EQ(Hex("01 00 00 00 41"), m.All());
    Owned<STM::serial_of_t<unsigned char>> u;
    ASSERT_TRUE(STM::t_Create(&u.p));
    EXPECT_EQ(E_FAIL, u->unpack(m.get()));
    EXPECT_EQ(4u, m->get_position());
    EXPECT_EQ(E_INVALIDARG, u->unpack(nullptr));
}

TEST(StmSerial, CStringsAreOwnedAndHandedOver) {
    Owned<STM::serial_of_t<char*>> s;
    ASSERT_TRUE(STM::t_Create(&s.p));
    EXPECT_EQ(Hex("0B 00 00 00 00 00 00 00"), PackObj(s.p)) << "null string";
    char empty[] = "";
    char* e = empty;
    EXPECT_EQ(S_OK, s->set_value(&e));
    EXPECT_EQ(nullptr, *s->value_ptr()) << "an empty source stores null";
    char* xyz = const_cast<char*>("xyz");
    EXPECT_EQ(S_OK, s->set_value(&xyz));
    EXPECT_NE(xyz, *s->value_ptr()) << "a copy is kept";
    Mem m(PackObj(s.p));
    EXPECT_EQ(Hex("0B 00 00 00 03 00 00 00 78 79 7A"), m.All());

    char* out = nullptr;
    EXPECT_TRUE(s->get_value(&out));
    EXPECT_STREQ("xyz", out);
    zul_free(out);
    char* again = reinterpret_cast<char*>(1);
    EXPECT_TRUE(s->get_value(&again));
    EXPECT_EQ(nullptr, again);

    char* read = nullptr;
    EXPECT_EQ(S_OK, STM::unpack_f<char*>(&read, m.get()));
    EXPECT_STREQ("xyz", read);
    zul_free(read);
    Mem zero(Hex("0B 00 00 00 00 00 00 00"));
    read = reinterpret_cast<char*>(1);
    EXPECT_EQ(S_OK, STM::unpack_f<char*>(&read, zero.get()));
    EXPECT_EQ(nullptr, read);
    Mem beyond(Hex("0B 00 00 00 FF FF FF 7F 61"));
    EXPECT_EQ(E_FAIL, STM::unpack_f<char*>(&read, beyond.get()));
    unsigned size = 0;
    char* nothing = nullptr;
    EXPECT_EQ(S_OK, STM::size_f<char*>(nothing, &size));
    EXPECT_EQ(8u, size);
}

TEST(StmSerial, ArraysPackEveryElementAsAWholeSerialValue) {
    Owned<STM::cfixedTypeArray_t<char>> arr;
    ASSERT_TRUE(STM::t_Create(&arr.p));
    EXPECT_EQ(Hex("11 27 00 00 01 00 00 00 00 00 00 00"), PackObj(arr.p));
    char a = 'a', b = 'b';
    ASSERT_TRUE(arr->append(&a));
    ASSERT_TRUE(arr->append(&b));
    const Bytes ab = PackObj(arr.p);
    EXPECT_EQ(Hex("11 27 00 00 01 00 00 00 02 00 00 00 01 00 00 00 61 01 00 00 00 62"), ab);

    Mem m(ab);
    STM::iserialtype_t* obj = nullptr;
    ASSERT_EQ(S_OK, STM::unpack_f<STM::iserialtype_t*>(&obj, m.get()));
    std::unique_ptr<STM::iserialtype_t> owned(obj);
    STM::cfixedTypeArray_t<char>* chars = nullptr;
    ASSERT_TRUE(obj->cast(&chars));
    ASSERT_EQ(2u, chars->count());
    char got = 0;
    EXPECT_TRUE(chars->get_at(1, &got));
    EXPECT_EQ('b', got);
    EXPECT_FALSE(chars->get_at(2, &got));

    // Insert before, append past the end, remove.
    char z = 'z', y = 'y';
    EXPECT_TRUE(chars->insert_at(5, &z));
    EXPECT_TRUE(chars->insert_at(0, &y));
    std::string seen;
    for (unsigned i = 0; i < chars->count(); ++i) {
        chars->get_at(i, &got);
        seen += got;
    }
    EXPECT_EQ("yabz", seen);
    EXPECT_TRUE(chars->remove_at(0));
    EXPECT_FALSE(chars->remove_at(3));
    chars->clear();
    EXPECT_EQ(0u, chars->count());
}

TEST(StmSerial, ArrayWithMissingElementsFailsAndKeepsItsElements) {
    Owned<STM::cfixedTypeArray_t<int>> arr;
    ASSERT_TRUE(STM::t_Create(&arr.p));
    int one = 1;
    arr->append(&one);
    struct Case {
        const char* name;
        std::string hex;
    } cases[] = {
        {"count 3, two elements", "11270000 05000000 03000000 05000000 07000000 05000000 08000000"},
        {"element of another type", "11270000 05000000 01000000 06000000 07000000"},
        {"other element type id", "11270000 06000000 00000000"},
        {"negative count", "11270000 05000000 FFFFFFFF"},
        {"huge count", "11270000 05000000 FFFFFF7F 05000000 07000000"},
        {"truncated", "1127"},
    };
    for (const Case& c : cases) {
        Mem m(Hex(c.hex));
        EXPECT_EQ(E_FAIL, arr->unpack(m.get())) << c.name;
        ASSERT_EQ(1u, arr->count()) << c.name;
        int v = 0;
        arr->get_at(0, &v);
        EXPECT_EQ(1, v) << c.name;
    }
    Mem empty(Hex("11270000 05000000 00000000"));
    EXPECT_EQ(S_OK, arr->unpack(empty.get()));
    EXPECT_EQ(0u, arr->count());
}

TEST(StmSerial, CStringArraysOwnTheirElements) {
    Owned<STM::cfixedTypeArray_t<char*>> arr;
    ASSERT_TRUE(STM::t_Create(&arr.p));
    char* x = const_cast<char*>("x");
    char* y = const_cast<char*>("y");
    char* none = nullptr;
    ASSERT_TRUE(arr->append(&x));
    ASSERT_TRUE(arr->append(&y));
    ASSERT_TRUE(arr->append(&none));
    char* got = nullptr;
    arr->get_at(2, &got);
    EXPECT_STREQ("", got) << "a null source adds an empty string";
    EXPECT_TRUE(arr->remove_at(0));
    arr->get_at(0, &got);
    EXPECT_STREQ("y", got);
    EXPECT_NE(y, got);
    std::unique_ptr<STM::iserialtype_t> dup(arr->duplicate());
    Mem m(PackObj(arr.p));
    EXPECT_EQ(Hex("11270000 0B000000 02000000 0B000000 01000000 79 0B000000 00000000"), m.All());
    Owned<STM::cfixedTypeArray_t<char*>> back;
    ASSERT_EQ(S_OK, STM::unpack_f<STM::cfixedTypeArray_t<char*>*>(&back.p, m.get()));
    ASSERT_EQ(2u, back->count());
    back->get_at(0, &got);
    EXPECT_STREQ("y", got);
}

TEST(StmSerial, PolymorphicUnpackMakesTheClassOfTheTypeId) {
    { // a narrow string comes back as a wide-string object
        Mem m;
        CStrA text("abc");
        STM::pack_f<CStrA>(text, m.get());
        m->set_position(0);
        STM::iserialtype_t* obj = nullptr;
        ASSERT_EQ(S_OK, STM::unpack_f<STM::iserialtype_t*>(&obj, m.get()));
        std::unique_ptr<STM::iserialtype_t> owned(obj);
        STM::serial_of_t<CStrW>* wide = nullptr;
        ASSERT_TRUE(obj->cast(&wide));
        EXPECT_EQ(CStrW(L"abc"), *wide->value_ptr());
    }
    { // a wide-string array
        Owned<STM::cfixedTypeArray_t<CStrW>> arr;
        ASSERT_TRUE(STM::t_Create(&arr.p));
        CStrW a(L"one"), b(L"two");
        arr->append(&a);
        arr->append(&b);
        Mem m(PackObj(arr.p));
        STM::iserialtype_t* obj = nullptr;
        ASSERT_EQ(S_OK, STM::unpack_f<STM::iserialtype_t*>(&obj, m.get()));
        std::unique_ptr<STM::iserialtype_t> owned(obj);
        STM::cfixedTypeArray_t<CStrW>* back = nullptr;
        ASSERT_TRUE(obj->cast(&back));
        CStrW got;
        back->get_at(1, &got);
        EXPECT_EQ(CStrW(L"two"), got);
    }
    for (int id : {0, 12, 14, 16, -1, 999}) {
        Bytes b = Hex("00000000 05000000 01000000");
        b[0] = static_cast<uint8_t>(id);
        b[1] = b[2] = b[3] = id < 0 ? 0xFF : static_cast<uint8_t>(id >> 8);
        Mem m(b);
        STM::iserialtype_t* obj = nullptr;
        EXPECT_EQ(E_FAIL, STM::unpack_f<STM::iserialtype_t*>(&obj, m.get())) << id;
        EXPECT_EQ(nullptr, obj);
        EXPECT_EQ(0u, m->get_position()) << "left at the start of the object";
    }
    Mem noArrayClass(Hex("11270000 0C000000 00000000"));
    STM::iserialtype_t* obj = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, STM::unpack_f<STM::iserialtype_t*>(&obj, noArrayClass.get()));
}

TEST(StmSerial, TruncatedAndCorruptStreamsFailWithoutReadingPastTheData) {
    // Every prefix of a mixed record fails cleanly; the full record reads.
    Mem src;
    int i = 5;
    double d = 2.5;
    CStrW w(L"w\u00E9rt");
    CStrA n("narrow");
    const uint8_t raw[5] = {1, 2, 3, 4, 5};
    STM::pack_f<int>(i, src.get());
    STM::pack_f<double>(d, src.get());
    STM::pack_f<CStrW>(w, src.get());
    STM::pack_f<CStrA>(n, src.get());
    STM::pack_a<void>(raw, 5, src.get());
    STM::pack_a<int>(&i, 1, src.get());
    const Bytes all = src.All();
    for (size_t cut = 0; cut <= all.size(); ++cut) {
        std::vector<uint8_t> buf(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
        Mem m(buf.data(), static_cast<unsigned>(buf.size()), STM::MEM_READ);
        int read = 0;
        long hr = S_OK;
        while (SUCCEEDED(hr) && m->get_position() < m->get_size()) {
            STM::iserialtype_t* obj = nullptr;
            hr = STM::unpack_f<STM::iserialtype_t*>(&obj, m.get());
            delete obj;
            if (SUCCEEDED(hr)) ++read;
        }
        EXPECT_LE(m->get_position(), cut);
        if (cut == all.size()) EXPECT_EQ(6, read);
        else EXPECT_LT(read, 6) << cut;
    }
    // Flipped bytes never crash.
    for (size_t at = 0; at < all.size(); ++at) {
        Bytes bad = all;
        bad[at] ^= 0xA5;
        Mem m(bad);
        long hr = S_OK;
        while (SUCCEEDED(hr) && m->get_position() < m->get_size()) {
            STM::iserialtype_t* obj = nullptr;
            hr = STM::unpack_f<STM::iserialtype_t*>(&obj, m.get());
            delete obj;
        }
        EXPECT_LE(m->get_position(), m->get_size());
    }
}

TEST(StmSerial, ComObjectsPersistWithTheirClassId) {
    ASSERT_TRUE(zul_com::RegisterClassCreator(CPersistInt::kClsid, CreatePersistInt));
    {
        auto* obj = new CPersistInt(0x01020304);
        IUnknown* unk = obj;
        Mem m;
        ASSERT_EQ(S_OK, STM::pack_f<IUnknown*>(unk, m.get()));
        EXPECT_EQ(Hex("0D000000 44332211 6655 8877 0102030405060708 04030201"), m.All());
        unsigned size = 0;
        EXPECT_EQ(S_OK, STM::size_f<IUnknown*>(unk, &size));
        EXPECT_EQ(24u, size) << "20 + the object's own size";
        EXPECT_EQ(1u, obj->refs) << "the packer keeps no reference";

        m->set_position(0);
        IUnknown* back = nullptr;
        ASSERT_EQ(S_OK, STM::unpack_f<IUnknown*>(&back, m.get()));
        ASSERT_TRUE(back);
        EXPECT_EQ(0x01020304, static_cast<CPersistInt*>(static_cast<IPersistStream*>(back))->value);
        back->Release();

        // Into an object of another class: the class id differs.
        Owned<STM::serial_of_t<IUnknown*>> holder;
        ASSERT_TRUE(STM::t_Create(&holder.p));
        IUnknown* other = new COtherPersist();
        EXPECT_EQ(S_OK, holder->set_value(&other));
        other->Release();
        m->set_position(0);
        EXPECT_EQ(E_FAIL, holder->unpack(m.get()));
        EXPECT_EQ(20u, m->get_position()) << "the class id was read";

        // An object without persistence is refused with its own answer; the old one stays.
        CPlain plain;
        IUnknown* p = &plain;
        EXPECT_EQ(E_NOINTERFACE, holder->set_value(&p));
        EXPECT_EQ(other, *holder->value_ptr());
        IUnknown* none = nullptr;
        EXPECT_EQ(E_INVALIDARG, holder->set_value(&none));
        obj->Release();
    }
    EXPECT_EQ(0, CPersistInt::s_live) << "every reference was given back";
    // A raw stream without a COM stream behind it cannot carry objects.
    STM::irawstream_t* r = nullptr;
    ASSERT_TRUE(STM::t_Create(&r));
    std::unique_ptr<STM::irawstream_t> bare(r);
    Owned<STM::serial_of_t<IUnknown*>> holder;
    ASSERT_TRUE(STM::t_Create(&holder.p));
    EXPECT_EQ(E_FAIL, holder->unpack(bare.get()));
    EXPECT_TRUE(zul_com::UnregisterClassCreator(CPersistInt::kClsid));
}

namespace {

// A type of another library: an int with its own id.
class CForeign : public STM::iserialtype_t {
public:
    long size() override { return 8; }
    long pack(STM::irawstream_t* s) override {
        int id = 316;
        return s->write(&id, 4) < 0 ? E_FAIL : s->write(&value, 4);
    }
    long unpack(STM::irawstream_t* s) override {
        int id = 0;
        if (s->get_size() - s->get_position() < 8) return E_FAIL;
        s->read(&id, 4);
        return id == 316 ? s->read(&value, 4) : E_FAIL;
    }
    int type_id() override { return 316; }
    int value = 0;
};

bool MakeForeign(STM::iserialtype_t** out) {
    if (out) *out = new CForeign();
    return true;
}

bool MakeNothing(STM::iserialtype_t**) { return true; }

} // namespace

TEST(StmSerial, RegistryAddsTypesOfOtherLibraries) {
    EXPECT_FALSE(STM::SerialType_Impl_UnRegister(316)) << "never registered";
    EXPECT_FALSE(STM::SerialType_Impl_Register(316, nullptr));
    EXPECT_TRUE(STM::SerialType_Impl_Register(316, MakeForeign));
    EXPECT_FALSE(STM::SerialType_Impl_Register(316, MakeNothing)) << "the first factory stays";
    EXPECT_EQ(&MakeForeign, STM::SerialType_Impl_Find(316));
    EXPECT_TRUE(STM::SerialType_Impl_Register(-7, MakeNothing));
    EXPECT_TRUE(STM::SerialType_Impl_Register(5, MakeNothing)) << "ids of our own may be entered";

    Mem m(Hex("3C010000 2A000000"));
    STM::iserialtype_t* obj = nullptr;
    ASSERT_EQ(S_OK, STM::unpack_f<STM::iserialtype_t*>(&obj, m.get()));
    std::unique_ptr<STM::iserialtype_t> owned(obj);
    EXPECT_EQ(42, static_cast<CForeign*>(obj)->value);

    Mem n(Hex("05000000 2A000000"));
    obj = nullptr;
    ASSERT_EQ(S_OK, STM::unpack_f<STM::iserialtype_t*>(&obj, n.get()));
    std::unique_ptr<STM::iserialtype_t> asInt(obj);
    EXPECT_EQ(5, obj->type_id()) << "the library's own class, not the registered factory";

    Mem nothing(Hex("F9FFFFFF 00000000"));
    STM::iserialtype_t* none = nullptr;
    EXPECT_EQ(E_FAIL, STM::unpack_f<STM::iserialtype_t*>(&none, nothing.get())) << "factory made nothing";

    EXPECT_TRUE(STM::SerialType_Impl_UnRegister(5));
    EXPECT_TRUE(STM::SerialType_Impl_UnRegister(-7));
    EXPECT_TRUE(STM::SerialType_Impl_UnRegister(316));
    EXPECT_EQ(nullptr, STM::SerialType_Impl_Find(316));
    m->set_position(0);
    EXPECT_EQ(E_FAIL, STM::unpack_f<STM::iserialtype_t*>(&none, m.get()));
    EXPECT_TRUE(STM::SerialType_Impl_Register(316, MakeForeign)) << "a fresh registry";
    EXPECT_TRUE(STM::SerialType_Impl_UnRegister(316));
}
