#include <gtest/gtest.h>

#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "platform/exception.h"
#include "platform/uithread.h"
#include "tests/main/testsupport.h"

TEST(Application, NumbersUseAPointUnderARussianLocale) {
    // The locale may be missing on the machine; whatever setlocale does, the
    // application pins numbers back to "C" right after it starts.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    platform::PinNumericLocale();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
    EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
}

TEST(Application, ExceptionsInSlotsReachTheErrorBox) {
    auto& prompts = test::Prompts();
    // A guarded call and an unguarded timer slot: both end in the error box,
    // neither unwinds through the event loop.
    platform::Guarded([] { throw Exception("Ошибка один"); });
    QTimer::singleShot(0, [] { throw std::runtime_error("two"); });
    platform::RunOnUiThread([] { throw 42; });
    test::WaitFor([&] { return prompts.errors.size() >= 3; }, 2000);
    ASSERT_EQ(prompts.errors.size(), 3u);
    EXPECT_EQ(prompts.errors[0], "Ошибка один");
    EXPECT_EQ(prompts.errors[1], "two");
    EXPECT_EQ(prompts.errors[2], "");
}
