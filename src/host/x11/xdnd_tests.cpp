/*
 * Checks files_of_uri_list against a table of lists and the paths each must give on a machine
 * called "here".
 */
#include <gtest/gtest.h>

#include "host/x11/xdnd.h"

namespace host {
namespace {

TEST(Xdnd, FilesOfAUriList) {
    // The UTF-8 names are written as split literals because a \x escape takes every hex digit
    // after it: the "be" of "ber" would join \xBC.
    const struct {
        const char* list;
        std::vector<std::string> files;
    } cases[] = {
        {"file:///home/me/a.tga\r\n", {"/home/me/a.tga"}},
        {"file:///home/me/a.tga\r\nfile:///home/me/b.tga", {"/home/me/a.tga", "/home/me/b.tga"}},
        {"file:///tmp/my%20picture.tga\n", {"/tmp/my picture.tga"}},
        {"file:///%C3%BCber/stra%c3%9fe.tga",
         {"/\xC3\xBC"
          "ber/stra\xC3\x9F"
          "e.tga"}},
        {"file:///100%25/a%2", {"/100%/a%2"}},  // an escape cut short stays as it is
        {"file://localhost/a.tga", {"/a.tga"}},
        {"file://here/a.tga", {"/a.tga"}},
        {"FILE:/a.tga", {"/a.tga"}},
        {"file://elsewhere/a.tga", {}},
        {"http://example.invalid/a.tga\r\nsmb://server/a.tga", {}},
        {"# a comment\r\nfile:///a.tga\r\n\r\n", {"/a.tga"}},
        {"file:a.tga", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(files_of_uri_list(c.list, "here"), c.files) << c.list;
}

}  // namespace
}  // namespace host
