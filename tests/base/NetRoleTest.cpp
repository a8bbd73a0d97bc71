#include <gtest/gtest.h>

#include "base/NetRole.h"

namespace varsen {
namespace {

TEST(NetRole, FirstThreeLettersWithoutRegardToCase) {
    struct Case {
        const char* word;
        NetRole role;
    };
    for (const Case& c : std::vector<Case>{
             {"Publish", NetRole::Publisher},
             {"pub", NetRole::Publisher},
             {"Edit", NetRole::Editor},
             {"EDITOR", NetRole::Editor},
             {"Contribute", NetRole::Contributor},
             {"subscribe", NetRole::Subscriber},
             // A user at Staff level has a subscriber's rights.
             {"Staff", NetRole::Subscriber},
             {"Network Down", NetRole::NetworkDown},
             {"down", NetRole::NetworkDown},
             {"", NetRole::NotSharing},
             {"xxx", NetRole::NotSharing},
             {"ed", NetRole::NotSharing},
         }) {
        EXPECT_EQ(NetRoleOf(c.word), c.role) << c.word;
    }
}

TEST(NetRole, EachRoleRoutesEachKindOfChange) {
    using enum ChangeRoute;
    struct Case {
        NetRole role;
        ChangeRoute entry, contact, discipline, historyEdit, removal, localOnly;
    };
    for (const Case& c : std::vector<Case>{
             // The publisher's own change goes as a request too, held by its data:
             // whoever publishes next applies it once.
             {NetRole::Publisher, Own, Own, Own, Own, Own, Local},
             {NetRole::NotSharing, Local, Local, Local, Local, Local, Local},
             // The share is out of reach: the change is kept on this copy, never lost.
             {NetRole::NetworkDown, Local, Local, Local, Local, Local, Local},
             {NetRole::Editor, Request, Request, Request, Request, Request, Refused},
             // A contributor makes no change to a discipline history and removes no student.
             {NetRole::Contributor, Request, Request, Refused, Refused, Refused, Refused},
             // A subscriber only views, but keeps the parent contacts it records.
             {NetRole::Subscriber, Refused, Request, Refused, Refused, Refused, Refused},
         }) {
        SCOPED_TRACE(static_cast<int>(c.role));
        EXPECT_EQ(RouteOf(c.role, ChangeKind::Entry, true), c.entry);
        EXPECT_EQ(RouteOf(c.role, ChangeKind::ParentContact, true), c.contact);
        EXPECT_EQ(RouteOf(c.role, ChangeKind::Discipline, true), c.discipline);
        EXPECT_EQ(RouteOf(c.role, ChangeKind::HistoryEdit, true), c.historyEdit);
        EXPECT_EQ(RouteOf(c.role, ChangeKind::StudentRemoval, true), c.removal);
        EXPECT_EQ(RouteOf(c.role, ChangeKind::LocalOnly, true), c.localOnly);
        // Without a user id there is no request file to send through.
        // The publisher without a user id keeps its change here.
        const auto withoutId = [](ChangeRoute route) {
            return route == Request ? Refused : route == Own ? Local : route;
        };
        EXPECT_EQ(RouteOf(c.role, ChangeKind::Entry, false), withoutId(c.entry));
        EXPECT_EQ(RouteOf(c.role, ChangeKind::ParentContact, false), withoutId(c.contact));
        EXPECT_EQ(RouteOf(c.role, ChangeKind::HistoryEdit, false), withoutId(c.historyEdit));
    }
    // Only a network-down launch keeps a change that it must tell is not sent.
    EXPECT_TRUE(RightsOf("Network Down").tellsNotSent);
    EXPECT_FALSE(RightsOf("Publish").tellsNotSent);
    EXPECT_FALSE(RightsOf("").tellsNotSent);
}

}  // namespace
}  // namespace varsen
