#pragma once
// The verification code that guards deletions and destructive utilities. The
// site file keeps it as a salted Argon2id hash; a plain value from a file of an
// older release is still accepted until the file is next written. The code is
// never shown, logged or written in clear.
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Platform;
struct SiteState;

// How much work a new hash costs. Interactive is what the program uses;
// Minimum exists so that tests of code paths around hashing stay fast.
enum class HashCost { Interactive, Minimum };

// A salted Argon2id hash in libsodium's string form ("$argon2id$v=19$...").
// nullopt when the library cannot start or runs out of memory.
std::optional<std::string> HashVerificationCode(std::string_view code, HashCost cost = HashCost::Interactive);

// Test hook: while it lives, every new hash costs HashCost::Minimum, also
// where the program asks for more, so that fuzzing the readers that hash a
// code they find in clear (the site file) stays fast.
class MinimumHashCostForTesting {
public:
    MinimumHashCostForTesting();
    ~MinimumHashCostForTesting();
    MinimumHashCostForTesting(const MinimumHashCostForTesting&) = delete;
    MinimumHashCostForTesting& operator=(const MinimumHashCostForTesting&) = delete;

private:
    bool previous_;
};

// True when the stored value is a hash rather than an older plain code.
bool IsHashedVerificationCode(std::string_view stored);

// True when the stored value reads as a hash but is not a whole one: no typed
// code can ever match it.
bool IsMalformedVerificationHash(std::string_view stored);

// The value a writer of the site file puts on the code line: a stored hash
// as it is, a plain code hashed.
std::optional<std::string> StoredVerificationCode(std::string_view value);

// The one comparison of a typed secret with a stored one: a stored hash is
// verified, a plain stored value compared in constant time; an empty plain
// value matches nothing.
bool SecretMatches(std::string_view stored, std::string_view typed);

// The one check of a typed code against the site's code (site.VerificationCode),
// in constant time for plain values.
bool CheckVerificationCode(const SiteState& site, std::string_view typed);

enum class CodeAnswer { Accepted, Refused, Cancelled };

// Asks for the code in a masked input box and checks it.
CodeAnswer AskVerificationCode(const Platform& platform, const SiteState& site, const std::string& prompt,
                               const std::string& title);

}  // namespace varsen
