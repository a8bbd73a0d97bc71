#include <gtest/gtest.h>

#include <stdexcept>

#include "store/StoreFilesFixture.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

class ScopedCurrentStudentTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        OpenStudents({Student("Adams Ann", "1001"), Student("Baker Bob", "1002"), Student("Chen Cy", "1003"),
                      Marker()},
                     3);
    }
    long Current() const { return ws.store.CurrentRecordNumber; }
};

TEST_F(ScopedCurrentStudentTest, TheRecordCurrentBeforeComesBackHoweverTheWorkEnds) {
    // Nothing current before: nothing current after, also when the work throws.
    ws.store.CurrentRecordNumber = 0;
    try {
        ScopedCurrentStudent borrowed(ws.store);
        EXPECT_EQ(borrowed.MakeCurrent(3).StudentName().substr(0, 7), "Chen Cy");
        EXPECT_EQ(Current(), 3);
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Current(), 0);

    // Record 2 current before: it is read afresh, with what the work wrote.
    MakeCurrent(ws.store, 2);
    {
        ScopedCurrentStudent borrowed(ws.store);
        StudentRecord& student = borrowed.MakeCurrent(2);
        student.SetFlags("X?????");
        ASSERT_EQ(ws.store.students.Write(2, student.Bytes()), kFileOk);
        borrowed.MakeCurrent(1);
    }
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(ws.store.CurrentStudent.Flags(), "X?????");

    // Work that ends on a student it opens keeps it current.
    {
        ScopedCurrentStudent borrowed(ws.store);
        borrowed.MakeCurrent(3);
        borrowed.Keep();
    }
    EXPECT_EQ(Current(), 3);
}

TEST_F(ScopedCurrentStudentTest, ARecordThatNoLongerHoldsTheStudentIsNotMadeCurrentAgain) {
    MakeCurrent(ws.store, 2);
    {
        ScopedCurrentStudent borrowed(ws.store);
        // The work moves the students: record 2 now holds someone else.
        ASSERT_EQ(ws.store.students.Write(2, OnDisk(3).Bytes()), kFileOk);
    }
    EXPECT_EQ(Current(), 0);
}

}  // namespace
}  // namespace varsen::test
