#include "search/RefusedPage.h"

#include <gtest/gtest.h>

namespace {

struct RefusedCase {
    const char* name;
    int status;
    const char* title;
    const char* url;
    bool refused;
};

class RefusedPageTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPageTest, TellsARefusalFromAnAnswer) {
    const RefusedCase& c = GetParam();
    const LoadedPage page{c.status, QString::fromUtf8(c.title), QString::fromUtf8(c.url)};
    EXPECT_EQ(pageRefusesBuiltInView(page), c.refused);
}

const RefusedCase kCases[] = {
    {"Plain", 200, "Results for cats", "https://search.example/?q=cats", false},
    {"NotFoundIsAnAnswer", 404, "Not Found", "https://search.example/nothing", false},
    {"ServerErrorIsAnAnswer", 500, "Internal Server Error", "https://search.example/", false},
    {"NoAnswer", 0, "", "", false},
    {"Forbidden", 403, "Forbidden", "https://search.example/?q=cats", true},
    {"TooManyRequests", 429, "Slow down", "https://search.example/?q=cats", true},
    {"Unavailable", 503, "", "https://search.example/?q=cats", true},
    {"ChallengeTitle", 200, "Just a moment...", "https://shop.example/item", true},
    {"ChallengeTitleWithBlanks", 200, "  just a moment...  ", "https://shop.example/", true},
    {"AttentionRequired", 200, "Attention Required! | Cloudflare", "https://shop.example/", true},
    {"AccessDeniedWithSite", 200, "Access denied | shop.example used Cloudflare to restrict access",
     "https://shop.example/", true},
    {"DdosGuard", 200, "DDoS-Guard", "https://forum.example/", true},
    {"WordsInsideATitle", 200, "Why sites say just a moment...", "https://blog.example/", false},
    {"GoogleSorry", 200, "", "https://www.google.com/sorry/index?continue=x", true},
    {"GoogleCountrySorry", 200, "", "https://www.google.co.uk/sorry/index", true},
    {"SorryElsewhere", 200, "Sorry", "https://shop.example/sorry/page", false},
    {"GoogleSearch", 200, "cats - Google Search", "https://www.google.com/search?q=sorry", false},
    {"LookalikeHost", 200, "", "https://notgoogle.example/sorry/", false},
    {"DataDome", 200, "", "https://geo.captcha-delivery.com/captcha/?initialCid=x", true},
    {"ChallengePlatform", 200, "",
     "https://shop.example/cdn-cgi/challenge-platform/h/b/orchestrate", true},
    {"ChallengeToken", 200, "", "https://shop.example/item?__cf_chl_rt_tk=abc", true},
};

INSTANTIATE_TEST_SUITE_P(Pages, RefusedPageTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
