/*
 * Exercises the merging of student notes and photos between a workstation's working folder and the
 * shared folder. Each test lays out small files on both sides, runs a synchronisation, and
 * compares the exact file names and the contents left on each side. Notes and photos follow
 * opposite rules: a shared note replaces the local one, while a photo already in place is kept
 * whichever side it came from. The photo tests run through one SharedPhotoExchange per test, built
 * on the fixture's workspace, and their steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "SharingFixture.h"
#include "base/FileSystem.h"
#include "sharing/NotesSync.h"
#include "store/formats/PhotoPublish.h"

namespace varsen::test {
namespace {

class NotesSyncTest : public SharingFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the VRSDIR given here is the one the tests see. The
        // shared folders they use end in it: NotesVRS08, StuPicsvrs08 and Photosvrs08.
        SharingFixture::SetUp();
        ws.dates.VRSDIR = "vrs08";
    }
    // Lists one level only, subfolders included, with the case of names kept. Comparing the whole
    // set catches a leftover file as well as a missing one. A folder that does not exist makes the
    // iterator throw, which fails the test.
    std::set<std::string> NamesIn(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }
};

// Versions of a note share a name up to the last extension, compared without regard to case. The
// shared event4.txt therefore displaces both event4.txt and EVENT4.del, and the shared "Dab1
// .AJ.axt" displaces "Dab1 .AJ.txt", although the name itself holds a dot.
TEST_F(NotesSyncTest, SharedNotesReplaceEveryLocalVersionAndLocalOnlyNotesGoUp) {
    dir.Write("shared/NotesVRS08/1001/event4.txt", "shared text");
    dir.Write("shared/NotesVRS08/1001/Dab1 .AJ.axt", "legacy name, shared");
    dir.Write("shared/NotesVRS08/1001.old/stray.txt", "not a student folder");
    dir.Write("NetNotes/1001/event4.txt", "older local text");
    dir.Write("NetNotes/1001/EVENT4.del", "saved empty");
    dir.Write("NetNotes/1001/Dab1 .AJ.txt", "legacy name, local");
    dir.Write("NetNotes/1001/General.nxt", "only here");
    dir.Write("NetNotes/1003/Alert.txt", "no shared folder for this student");

    SynchComments(ws);
    EXPECT_EQ(NamesIn(dir / "NetNotes/1001"),
              (std::set<std::string>{"event4.txt", "Dab1 .AJ.axt", "General.nxt"}));
    EXPECT_EQ(dir.Read("NetNotes/1001/event4.txt"), "shared text");
    EXPECT_EQ(NamesIn(dir / "shared/NotesVRS08/1001"),
              (std::set<std::string>{"event4.txt", "Dab1 .AJ.axt", "General.nxt"}));
    EXPECT_EQ(dir.Read("shared/NotesVRS08/1001/General.nxt"), "only here");
    // The folder 1001.old is not brought down, and 1003 keeps its place locally.
    EXPECT_EQ(NamesIn(dir / "NetNotes"), (std::set<std::string>{"1001", "1003"}));
    // Notes go up only into a student folder that the shared side already has; the merge does not
    // make one for 1003.
    EXPECT_FALSE(fs::exists(dir / "shared/NotesVRS08/1003"));

    // A workstation that does not share merges nothing.
    fs::remove_all(dir / "NetNotes");
    ws.paths.SharingPath.clear();
    SynchComments(ws);
    EXPECT_FALSE(fs::exists(dir / "NetNotes"));
}

TEST_F(NotesSyncTest, PhotosGoOnlyWhereTheyAreMissingAndNeverOverAPhotoThere) {
    SharedPhotoExchange exchange(ws);
    dir.Write("Photos/a.jpg", "mine a");
    dir.Write("Photos/b.jpg", "mine b");
    dir.Write("shared/StuPicsvrs08/A.JPG", "shared a");
    dir.Write("shared/StuPicsvrs08/c.jpg", "shared c");

    // The shared A.JPG counts as a.jpg, so b.jpg alone goes up and no second spelling appears
    // beside it.
    ASSERT_EQ(exchange.SynchPhotosUp(dir / "Photos"), 0);
    EXPECT_EQ(fakes.progress.caption, " Updating student photos on your network");
    // The maximum is not the number of copies made: it is 2, while one photo is copied.
    EXPECT_EQ(fakes.progress.maximum, 2);
    EXPECT_FALSE(fakes.progress.shown);
    EXPECT_EQ(NamesIn(dir / "shared/StuPicsvrs08"), (std::set<std::string>{"A.JPG", "b.jpg", "c.jpg"}));
    EXPECT_EQ(dir.Read("shared/StuPicsvrs08/A.JPG"), "shared a");

    // The shared folder now holds A.JPG, b.jpg and c.jpg, of which only c.jpg is missing locally.
    ASSERT_EQ(exchange.SynchPhotosDown(dir / "Photos"), 0);
    EXPECT_EQ(fakes.progress.caption, " Updating student photos from your network");
    EXPECT_EQ(NamesIn(dir / "Photos"), (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(dir.Read("Photos/a.jpg"), "mine a");

    // A folder that holds every photo already: nothing copied, the window
    // still shown and closed; a missing source shows nothing.
    fakes.progress.caption.clear();
    ASSERT_EQ(exchange.SynchPhotosDown(dir / "Photos"), 0);
    EXPECT_EQ(fakes.progress.caption, " Updating student photos from your network");
    EXPECT_FALSE(fakes.progress.shown);
    fakes.progress.caption.clear();
    ASSERT_EQ(exchange.SynchPhotosUp(dir / "NoPhotos"), 0);
    EXPECT_EQ(fakes.progress.caption, "");
}

// Photo mirroring follows no link of the shared folder, either way: a
// shared photo folder that a link leads elsewhere takes nothing and gives
// nothing; a shared photo that is a link (to a private file of this
// workstation) or a second name of another file is not copied down. A photo
// that another workstation puts in place meanwhile leaves no copy behind.
TEST_F(NotesSyncTest, PhotosCrossNoLinkOfTheSharedFolder) {
    SharedPhotoExchange exchange(ws);
    dir.Write("Photos/a.jpg", "mine a");
    dir.Write("Photos/IDlink.txt", "1001,a.jpg\r\n");
    dir.Write("outside/private.txt", "private");
    dir.Write("outside/photos/x.jpg", "theirs x");
    // The photo folder itself is the link here, so all four calls below must fail, and the file
    // behind it must neither gain a neighbour nor come down.
    fs::create_directory_symlink(dir / "outside" / "photos", shared() / "StuPicsvrs08");
    EXPECT_NE(exchange.SynchPhotosUp(dir / "Photos"), 0);
    EXPECT_NE(exchange.PutLinkFile(dir / "Photos/IDlink.txt"), 0);
    EXPECT_EQ(NamesIn(dir / "outside/photos"), std::set<std::string>{"x.jpg"});
    EXPECT_NE(exchange.SynchPhotosDown(dir / "Photos"), 0);
    EXPECT_NE(exchange.GetLinkFile(dir / "got.txt"), 0);
    EXPECT_EQ(NamesIn(dir / "Photos"), (std::set<std::string>{"a.jpg", "IDlink.txt"}));

    // Removes the link, not the folder it leads to, so that a real folder can take its place.
    fs::remove(shared() / "StuPicsvrs08");
    dir.Write("shared/StuPicsvrs08/p4.jpg", "shared p4");
    fs::create_symlink(dir / "outside" / "private.txt", shared() / "StuPicsvrs08" / "p2.jpg");
    // A hard link is no symbolic link and looks like a plain file; p3.jpg is refused because its
    // contents have a second name, private.txt.
    fs::create_hard_link(dir / "outside" / "private.txt", shared() / "StuPicsvrs08" / "p3.jpg");
    exchange.SynchPhotosDown(dir / "Photos");
    // Only p4.jpg, an ordinary file, comes down; p2.jpg and p3.jpg are passed over.
    EXPECT_EQ(NamesIn(dir / "Photos"), (std::set<std::string>{"a.jpg", "IDlink.txt", "p4.jpg"}));

    dir.Write("Photos/p5.jpg", "mine p5");
    // Without the link file in Photos, the shared folder's listing below holds photos alone.
    fs::remove(dir / "Photos/IDlink.txt");
    {
        // Puts another workstation's p5.jpg in place while the upload is under way, after p5.jpg
        // could already have been found missing. The upload must still succeed, keep their photo
        // and leave no temporary file in the listing. The block confines the hook to this one
        // upload.
        PauseAtWriteForTesting meanwhile(1, [&] { dir.Write("shared/StuPicsvrs08/p5.jpg", "theirs p5"); });
        EXPECT_EQ(exchange.SynchPhotosUp(dir / "Photos"), 0);
    }
    EXPECT_EQ(dir.Read("shared/StuPicsvrs08/p5.jpg"), "theirs p5");
    EXPECT_EQ(dir.Read("shared/StuPicsvrs08/a.jpg"), "mine a");
    EXPECT_EQ(NamesIn(shared() / "StuPicsvrs08"),
              (std::set<std::string>{"a.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"}));
    EXPECT_EQ(dir.Read("outside/private.txt"), "private");
}

TEST_F(NotesSyncTest, APublishedPhotoSetCarriesThePhotosTheLinkFileAndBothCounters) {
    SharedPhotoExchange exchange(ws);
    EXPECT_TRUE(exchange.Available());
    EXPECT_FALSE(exchange.SharedCounterExists());
    // Reading a counter that is not there yet gives 0 and creates it, as the checks before and
    // after this line show; their order matters.
    EXPECT_EQ(exchange.ReadSharedCounter(), 0);
    EXPECT_TRUE(exchange.SharedCounterExists());
    dir.Write("Photos/a.jpg", "a");
    dir.Write("Photos/IDlink.txt", "1001,a.jpg\r\n");

    // The value 4 must end up in both counter files, the shared one and the workstation's own.
    ASSERT_EQ(PublishPhotoSet(exchange, dir / "Photos", dir / "Photos/IDlink.txt", dir / "Photosvrs08", 4),
              0);
    EXPECT_EQ(SharedLines("Photosvrs08"), std::vector<std::string>{"4"});
    EXPECT_EQ(Lines("Photosvrs08"), std::vector<std::string>{"4"});
    // The link file came up with the photos; its shared name is matched without regard to case.
    EXPECT_EQ(ReadFileBytes(ResolveFileName(shared() / "StuPicsvrs08", "IDLink.txt")), "1001,a.jpg\r\n");
    EXPECT_EQ(exchange.ReadSharedCounter(), 4);

    ASSERT_EQ(exchange.GetLinkFile(dir / "elsewhere.txt"), 0);
    EXPECT_EQ(dir.Read("elsewhere.txt"), "1001,a.jpg\r\n");

    // The exchange built at the top notices the cleared path, so it looks at the workspace on each
    // call and keeps no answer from its construction.
    ws.paths.SharingPath.clear();
    EXPECT_FALSE(exchange.Available());
    EXPECT_NE(exchange.SynchPhotosUp(dir / "Photos"), 0);
}

}  // namespace
}  // namespace varsen::test
