// Camera models, photo images and photo scan sessions of the open job.
#include "../points/points_test_job.h"

#include "jobstore/core/JobDatasets.h"
#include "jobstore/photos/DezDbxPhoto.h"
#include "jobstore/photos/DezDbxPhotoScan.h"

namespace {

TPhotoCamera Camera(const wchar_t* description, double focal) {
    TPhotoCamera camera;
    camera.description = description;
    camera.focalLength = focal;
    camera.principalPointX = 0.5;
    camera.principalPointY = -0.25;
    camera.resolutionX = 0.004;
    camera.resolutionY = 0.004;
    camera.distortionModel = 2;
    return camera;
}

class PhotoTest : public OpenJobTest {};

TEST(PhotoCamera, ParametersAndEquality) {
    TPhotoCamera a = Camera(L"Cam", 8.0);
    a.setParameter(0, 1.5);
    a.setParameter(3, -2.0);
    EXPECT_EQ(a.parameterCount, 4);
    EXPECT_EQ(a.parameters[1], 0.0);
    a.setParameter(8, 9.0); // out of range: nothing changes
    a.setParameter(-1, 9.0);
    EXPECT_EQ(a.parameterCount, 4);
    TPhotoCamera b = a;
    EXPECT_TRUE(a.sameAs(b));
    b.setParameter(2, 0.1);
    EXPECT_FALSE(a.sameAs(b));
    TPhotoCamera c = a;
    c.description = L"CAM";
    EXPECT_FALSE(a.sameAs(c));
}

TEST_F(PhotoTest, CamerasAreFoundOrAddedAndReadBack) {
    CDezDbxPhotoCameras* cameras = GetPhotoCameras(job);
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->count(), 0);
    TPhotoCamera a = Camera(L"Cam", 8.0);
    a.setParameter(0, 1.5);
    a.setParameter(3, -2.0);
    const int key = cameras->findOrAdd(*job->getConnection(), a);
    ASSERT_NE(key, 0);
    EXPECT_EQ(cameras->findOrAdd(*job->getConnection(), a), key); // equal: nothing written
    EXPECT_NE(cameras->findOrAdd(*job->getConnection(), Camera(L"CAM", 8.0)), key);
    EXPECT_EQ(job->getConnection()->countRowsInTable(L"tblPhotoCamera", nullptr), 2);
    EXPECT_EQ(job->getConnection()->countRowsInTable(L"tblPhotoCameraParams", nullptr), 4);

    CDezDbxPhotoCameras loaded;
    ASSERT_TRUE(loaded.load(*job->getConnection()));
    ASSERT_EQ(loaded.count(), 2);
    const int index = loaded.indexOfKey(key);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(loaded.at(index).sameAs(a));
    EXPECT_EQ(loaded.at(index).parameterCount, 4);
    EXPECT_EQ(loaded.indexOfKey(key + 100), -1);
}

TEST_F(PhotoTest, ParameterOfAMissingModelFailsTheLoad) {
    exec(L"INSERT INTO tblPhotoCameraParams(fkeyCamera,ParameterId,ParameterValue) VALUES (77,0,1.0)");
    CDezDbxPhotoCameras cameras;
    EXPECT_FALSE(cameras.load(*job->getConnection()));
}

TEST_F(PhotoTest, PhotosAddSeekReadAndDelete) {
    const int p1 = addPoint(L"P1");
    const int p2 = addPoint(L"P2");
    // Points held in the job's current system, where the orientation points are read.
    zul_text::CZulString sql;
    sql.Format(L"UPDATE tblSoPoints SET fkeyDataset = %d", job->getDatasets()->getCurrentDataset()->id);
    exec(sql);
    sql.Format(L"UPDATE tblStations SET fkeyDataset = %d", job->getDatasets()->getCurrentDataset()->id);
    exec(sql);
    TPhotoImageInfo info;
    info.camera = Camera(L"Cam", 8.0);
    info.fileName = L"IMG_0001.jpg";
    info.points = {{p1, {}, 10.5, 20.5}, {p2, {}, 30.0, 40.0}};
    CDbx_SkId_PhotoImage_rwdc writer(job);
    ASSERT_TRUE(writer.AddImage(info));
    const int key = writer.currentKey();
    ASSERT_NE(key, 0);

    CDbx_SkName_PhotoImage_rwdc byName(job);
    EXPECT_TRUE(byName.FindByName(L"IMG_0001.jpg"));
    EXPECT_FALSE(byName.FindByName(L"IMG_0002.jpg"));
    ASSERT_TRUE(byName.Seek(L"IMG_0001.jpg"));
    EXPECT_EQ(byName.currentKey(), key);
    TPhotoImageInfo read;
    ASSERT_TRUE(byName.getInfo(read));
    EXPECT_EQ(OpenJobTest::PrintText(read.fileName), "IMG_0001.jpg");
    EXPECT_TRUE(read.camera.sameAs(info.camera));
    ASSERT_EQ(read.points.size(), 2u);
    EXPECT_EQ(read.points[0].pointKey, p1);
    EXPECT_DOUBLE_EQ(read.points[0].imageX, 10.5);
    EXPECT_DOUBLE_EQ(read.points[1].imageY, 40.0);
    EXPECT_EQ(read.points[0].coords.flags, TCoords::HasAll);
    // Without the JPEG library the photo has no pixel size and no orientation.
    TPhotoImageInfo oriented;
    EXPECT_FALSE(byName.getInfoAndOrientation(oriented));
    EXPECT_EQ(oriented.width, 0);
    EXPECT_EQ(oriented.points.size(), 2u);

    // A second photo with the same camera adds no camera.
    info.fileName = L"IMG_0002.jpg";
    info.points.clear();
    ASSERT_TRUE(writer.AddImage(info));
    EXPECT_EQ(job->getConnection()->countRowsInTable(L"tblPhotoCamera", nullptr), 1);

    CDbx_PhotoImageCursor cursor(job);
    ASSERT_TRUE(cursor.Open());
    std::vector<std::string> names;
    for (; !cursor.IsEnd(); cursor.MoveNext()) {
        TPhotoImageInfo each;
        cursor.record().getInfo(each);
        names.push_back(OpenJobTest::PrintText(each.fileName));
    }
    EXPECT_EQ(names, std::vector<std::string>({"IMG_0001.jpg", "IMG_0002.jpg"}));

    ASSERT_TRUE(byName.DeleteCurrent());
    EXPECT_FALSE(byName.FindByName(L"IMG_0001.jpg"));
    EXPECT_EQ(job->getConnection()->countRowsInTable(L"tblPhotoCamOriPoints", nullptr), 2); // the points stay
}

TEST_F(PhotoTest, SessionNamesScanParamsAndCursor) {
    CDbx_PhotoScanSession session(job);
    struct {
        const wchar_t* name;
        bool accepted;
    } names[] = {{L"  North\twall  ", true}, {L"", false}, {L"a,b", false}, {L"a|b", false}, {L"{x}", false}};
    for (const auto& n : names) EXPECT_EQ(session.setName(n.name), n.accepted) << OpenJobTest::PrintText(n.name);
    EXPECT_TRUE(session.setName(zul_text::CZulString(L'x', 255)));
    EXPECT_FALSE(session.setName(zul_text::CZulString(L'x', 256)));

    ASSERT_TRUE(session.create(L"  North\twall  "));
    const int key = session.getKey();
    ASSERT_NE(key, 0);
    TPhotoScanParams params;
    params.ScanMode = 2;
    params.ScanningHInterval = 0.05;
    params.ScanningHIntervalType = 1;
    params.ScanningVInterval = 0.1;
    params.ScanMeasMode = 3;
    ASSERT_TRUE(session.setScanParams(params));
    ASSERT_TRUE(session.rename(L"South"));
    CDbx_PhotoScanSession other(job);
    ASSERT_TRUE(other.create(L"East"));

    CDbx_PhotoScanSession loaded(job);
    ASSERT_TRUE(loaded.loadByKey(key));
    zul_text::CZulString name;
    ASSERT_TRUE(loaded.getName(name));
    EXPECT_EQ(OpenJobTest::PrintText(name), "South");
    TPhotoScanParams back;
    loaded.getScanParams(back);
    EXPECT_EQ(back.ScanMode, 2);
    EXPECT_DOUBLE_EQ(back.ScanningHInterval, 0.05);
    EXPECT_EQ(back.ScanMeasMode, 3);

    CDbx_PhotoScanSessionCursor cursor(job);
    ASSERT_TRUE(cursor.open());
    std::vector<std::string> listed;
    for (; !cursor.isEnd(); cursor.moveNext()) {
        ASSERT_TRUE(cursor.loadCurrentRow());
        ASSERT_TRUE(cursor.record().getName(name));
        listed.push_back(OpenJobTest::PrintText(name));
    }
    EXPECT_EQ(listed, std::vector<std::string>({"South", "East"}));
    ASSERT_TRUE(other.remove());
    ASSERT_TRUE(cursor.open());
    cursor.moveNext();
    EXPECT_TRUE(cursor.isEnd());
}

TEST_F(PhotoTest, SessionRangeLinksImageAndOccupation) {
    CDbx_PhotoScanSession session(job);
    ASSERT_TRUE(session.create(L"Scan"));
    const int before = addStation(1);
    ASSERT_TRUE(session.markScanStart());
    EXPECT_EQ(session.getLastScannedSt(), before);
    const int s1 = addStation(19);
    addStation(8);
    const int s2 = addStation(19);
    ASSERT_TRUE(session.markScanEnd());
    EXPECT_EQ(session.getFirstScannedSt(), s1);
    EXPECT_EQ(session.getLastScannedSt(), s2);
    std::vector<int> stations;
    ASSERT_TRUE(session.getScannedStations(stations));
    EXPECT_EQ(stations, std::vector<int>({s1, s2}));

    // The photo of the session is the photo of its first linked polygon.
    exec(L"INSERT INTO tblPhotoPolygon(keyPhotoPolygon, fkeyPhotoImage) VALUES (5, 42)");
    exec(L"INSERT INTO tblPhotoPolygon(keyPhotoPolygon, fkeyPhotoImage) VALUES (9, 43)");
    int image = -1;
    EXPECT_FALSE(session.getImageKey(image));
    ASSERT_TRUE(session.addPolygon(9));
    ASSERT_TRUE(session.addPolygon(5));
    std::vector<int> polygons;
    ASSERT_TRUE(session.getPolygonKeys(polygons));
    EXPECT_EQ(polygons, std::vector<int>({5, 9}));
    ASSERT_TRUE(session.getImageKey(image));
    EXPECT_EQ(image, 42);
    ASSERT_TRUE(session.removePolygon(5));
    ASSERT_TRUE(session.getImageKey(image));
    EXPECT_EQ(image, 43);

    // The occupation of the first scanned station, and its backsight shot's raw measurement.
    exec(L"INSERT INTO tblCrdRawMeas(keyCrdRawMeas) VALUES (69), (70), (71)");
    exec(L"INSERT INTO tblTsOccups(keyTsOccupations, fkeyCrdRawMeas) VALUES (3, 69)");
    zul_text::CZulString sql;
    sql.Format(L"INSERT INTO tblTsShots(fkeyTsOccupations, fkeyTargetStation, aFlag, fkeyCrdRawMeas) VALUES "
               L"(3, %d, 2, 70), (3, NULL, 0, 71)",
               s1);
    exec(sql);
    int occupation = 0, raw = 0;
    ASSERT_TRUE(session.findScanOccupation(occupation, raw));
    EXPECT_EQ(occupation, 3);
    EXPECT_EQ(raw, 71);
}

} // namespace
