/*
 * Turns command-line operands into a folder to mount and the keys that lead the program to its
 * menu or to a picture. plan_operand looks at one operand with stat and, for a file, runs a search
 * over its folder to count the entries before it. plan_operands starts from the plan of the first
 * operand and holds the others against that plan's folder and listing. A refusal is a fresh plan
 * with only why_not filled in, so why_not has to be read before the plan is mounted.
 */
#include "host/operand/operand_plan.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "pc/dos/files.h"
#include "pc/hardware/keyboard.h"
#include "program/find_fil.h"
#include "program/velmoq.h"

namespace host {

namespace {

constexpr char operand_drive = 'D';
constexpr BYTE tab = 9;
constexpr BYTE carriage_return = 13;

void type(std::vector<WORD>& keys, std::string_view text) {
    for (char ch : text) keys.push_back(pc::ascii_key(static_cast<BYTE>(ch)));
}

OperandPlan refused(const std::string& operand, const std::string& reason) {
    OperandPlan plan;
    plan.why_not = operand + ": " + reason;
    return plan;
}

// The folder that holds the file `operand` names, and its name there.
struct FolderAndName {
    std::string folder;
    std::string name;
};

FolderAndName split(const std::string& operand) {
    // "a/p.tga" gives "a" and "p.tga", "/p.tga" gives "/" and "p.tga", and a bare "p.tga" gives
    // "." as its folder.
    const std::string::size_type slash = operand.rfind('/');
    if (slash == std::string::npos) return {".", operand};
    return {slash == 0 ? "/" : operand.substr(0, slash), operand.substr(slash + 1)};
}

// Whether `a` and `b` name the same folder, however they are spelled.
bool same_folder(const std::string& a, const std::string& b) {
    struct stat first, second;
    // Device and inode together identify a folder, so "a" and "./a" agree; a path that stat fails
    // on counts as different.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

constexpr char operands_taken[] = "velmoq takes one folder, or pictures of one folder";

// Why the menu, whose search of `folder` kept its listing in `listings`,
// does not list the file `name` there.
std::string why_not_listed(pc::dos::Listings& listings, const std::string& folder,
                           const std::string& name) {
    // The reasons are tried in order: the folder could not be listed, the name is there and
    // matches the pattern, the name is absent, and last the name is of a kind the menu leaves out.
    const std::shared_ptr<const pc::dos::Listing> listing = listings.of(folder);
    if (listing->error() != 0) {
        return "cannot list its folder " + folder + ": " + std::strerror(listing->error());
    }
    std::size_t index = 0;
    while (index < listing->size() && listing->real_name(index) != name) ++index;
    if (index < listing->size() &&
        pc::dos::Wildcard(TGA_FILES).matches(listing->short_name(index))) {
        // Listed under a name the menu shows, but not a file when looked at.
        return "not a regular file";
    }
    // A name with a leading dot that is absent from the listing is put down to being hidden, not
    // to being gone.
    if (index == listing->size() && !name.starts_with('.')) {
        return std::strerror(ENOENT);  // gone since it was looked at
    }
    return std::string("the menu lists only files named ") + TGA_FILES + ", and no hidden ones";
}

}  // namespace

void OperandPlan::mount(pc::Machine& machine) const {
    machine.drives().mount(operand_drive, folder);
    machine.listings().keep_from(listings);
}

OperandPlan plan_operand(const std::string& operand) {
    struct stat status;
    if (::stat(operand.c_str(), &status) != 0) {
        // Kept at once, since building the message could change errno.
        const int error = errno;
        // Its folder is mounted, and its files opened, by their paths.
        if (error == ENAMETOOLONG) {
            return refused(operand, std::string(std::strerror(error)) + " (a path may be " +
                                        std::to_string(PATH_MAX - 1) +
                                        " bytes long, each name in it " + std::to_string(NAME_MAX) +
                                        ")");
        }
        return refused(operand, std::strerror(error));
    }
    const std::string drive_root = std::string{operand_drive} + ":\\";
    OperandPlan plan;
    type(plan.keys, drive_root);
    plan.keys.push_back(pc::ascii_key(carriage_return));
    // For a folder the typing ends at the prompt's RETURN, which leaves the menu to the person.
    if (S_ISDIR(status.st_mode)) {
        plan.folder = operand;
        return plan;
    }
    if (!S_ISREG(status.st_mode)) return refused(operand, "not a regular file");

    // Its place in the menu, found as the program lists it.
    const FolderAndName file = split(operand);
    plan.folder = file.folder;
    pc::dos::Drives drives;
    drives.mount(operand_drive, plan.folder);
    // The search works through plan.listings, so the listing that settles the picture's place
    // travels with the plan to mount.
    pc::dos::FileSearch search(drives, plan.listings, drive_root + TGA_FILES);
    // Only the files up to it are looked at: the menu is the first ones.
    std::size_t index = 0;
    std::optional<pc::dos::FoundFile> found;
    while ((found = search.next()) && found->real_name != file.name) ++index;
    if (!found) return refused(operand, why_not_listed(plan.listings, plan.folder, file.name));
    // index counts from 0, so index equal to MAX_FILES is already one picture too many, and the
    // message adds 1 to give its number as people count.
    if (index >= MAX_FILES) {
        return refused(operand, "the menu lists only the first " + std::to_string(MAX_FILES) +
                                    " pictures of a folder, and this is number " +
                                    std::to_string(index + 1));
    }
    // One TAB for each entry before the picture: the first needs none, and the third (index 2)
    // gets two TABs, then RETURN and the space.
    plan.keys.insert(plan.keys.end(), static_cast<std::size_t>(index), pc::ascii_key(tab));
    plan.keys.push_back(pc::ascii_key(carriage_return));
    type(plan.keys, " ");
    return plan;
}

// At least one operand is required, as front() of an empty vector is undefined.
OperandPlan plan_operands(const std::vector<std::string>& operands) {
    OperandPlan first = plan_operand(operands.front());
    if (operands.size() == 1 || !first.why_not.empty()) return first;
    // Only a directory's plan has the operand itself as its folder; a picture's plan has the part
    // before the last slash, or ".".
    if (first.folder == operands.front()) {
        return refused(operands.front(), std::string("a folder goes alone: ") + operands_taken);
    }
    // The others need only be pictures the folder's menu has.
    std::unordered_set<std::string> pictures;
    pc::dos::Drives drives;
    drives.mount(operand_drive, first.folder);
    // Goes through first.listings again, so the others are checked against the listing that placed
    // the first picture.
    pc::dos::FileSearch search(drives, first.listings,
                               std::string{operand_drive} + ":\\" + TGA_FILES);
    while (const std::optional<pc::dos::FoundFile> found = search.next()) {
        pictures.insert(found->real_name);
    }
    // The first operand goes round again with the rest, and a picture named twice passes, since
    // only membership is tested.
    for (const std::string& operand : operands) {
        struct stat status;
        if (::stat(operand.c_str(), &status) != 0) return refused(operand, std::strerror(errno));
        // Tested before the folders are compared, so that a directory is told it goes alone and
        // not that it lies elsewhere.
        if (S_ISDIR(status.st_mode)) {
            return refused(operand, std::string("a folder goes alone: ") + operands_taken);
        }
        const FolderAndName file = split(operand);
        if (!same_folder(file.folder, first.folder)) {
            return refused(operand,
                           "in another folder than " + operands.front() + ": " + operands_taken);
        }
        if (!S_ISREG(status.st_mode)) return refused(operand, "not a regular file");
        if (!pictures.contains(file.name)) {
            return refused(operand, why_not_listed(first.listings, first.folder, file.name));
        }
    }
    return first;
}

}  // namespace host
