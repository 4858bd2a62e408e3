// The point list of a line shared between the job's thread and a drawing thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "jobstore/layers/DezDbxLines.h"

namespace {
TLineVertex At(double north) {
    TLineVertex v;
    v.first.north = north;
    v.first.flags = 3;
    return v;
}

TEST(SharedLineSlot, AReaderKeepsItsListWhileTheWriterAppends) {
    CDezDbxLine line(7, nullptr, L"", 0);
    auto writer = line.getVertexListForWriting();
    writer->append(1, At(1));
    CLineVertexList::endWrite(writer);
    auto reader = line.getVertexList();
    ASSERT_EQ(reader->pointIds.size(), 1u);
    auto edit = line.getVertexListForWriting();
    EXPECT_NE(edit.get(), reader.get()) << "a list that readers hold is copied before it changes";
    edit->append(2, At(2));
    CLineVertexList::endWrite(edit);
    EXPECT_EQ(reader->pointIds.size(), 1u);
    EXPECT_EQ(line.getVertexList()->pointIds, (std::vector<int>{1, 2}));
    EXPECT_FALSE(line.isGeometryBuilt()) << "a changed list asks for new geometry";
}

TEST(SharedLineSlot, AListNobodyReadsIsEditedInPlace) {
    CDezDbxLine line(7, nullptr, L"", 0);
    const CLineVertexList* first = line.getVertexList().get();
    auto edit = line.getVertexListForWriting();
    EXPECT_EQ(edit.get(), first);
    edit->append(3, At(3));
    CLineVertexList::endWrite(edit);
    EXPECT_EQ(line.getVertexList().get(), first);
}

TEST(SharedLineSlot, GeometryIsBuiltOnceUntilTheListChanges) {
    CDezDbxLine line(7, nullptr, L"", 0);
    auto edit = line.getVertexListForWriting();
    edit->append(1, At(1));
    edit->append(2, At(2));
    CLineVertexList::endWrite(edit);
    auto first = line.getLineGeometryShared(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pointCount, 2);
    EXPECT_EQ(line.getLineGeometryShared(false), first);
    edit = line.getVertexListForWriting();
    edit->eraseAt(0);
    CLineVertexList::endWrite(edit);
    EXPECT_EQ(line.getLineGeometryShared(false)->pointCount, 1);
}

// Run under -DZUL_SANITIZE=thread as well: the drawing thread and the job's thread share one slot.
TEST(SharedLineSlot, TwoThreadsOnOneSlot) {
    CDezDbxLine line(9, nullptr, L"", 0);
    constexpr int kAppends = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::atomic<int> reads{0};
    std::thread drawer([&] {
        size_t last = 0;
        while (!done.load()) {
            auto list = line.getVertexList();
            auto geometry = line.getLineGeometryShared(true);
            if (!list) continue;
            const size_t n = list->pointIds.size();
            if (n != list->vertices.size() || n < last) mismatches.fetch_add(1);
            for (size_t i = 0; i < n; ++i)
                if (list->pointIds[i] != static_cast<int>(i) + 1 || list->vertices[i].first.north != i + 1.0)
                    mismatches.fetch_add(1);
            if (geometry && geometry->points.size() > static_cast<size_t>(kAppends)) mismatches.fetch_add(1);
            last = n;
            reads.fetch_add(1);
        }
    });
    for (int i = 1; i <= kAppends; ++i) {
        auto edit = line.getVertexListForWriting();
        edit->append(i, At(i));
        CLineVertexList::endWrite(edit);
        if (i % 100 == 0) line.getLineGeometryShared(false);
    }
    while (reads.load() < 10) std::this_thread::yield();
    done = true;
    drawer.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(line.getVertexList()->pointIds.size(), static_cast<size_t>(kAppends));
}
} // namespace
