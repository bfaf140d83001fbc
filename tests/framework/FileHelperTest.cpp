/*
 * Writes small images through FileHelper::saveImage and reads them back with readImage, then
 * provokes failures in both. Failure comes back as false or null, with an assert message in the
 * engine log. The files go to the writable folder.
 */
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "framework/FileHelper.h"

TEST(FileHelper, SavesWithoutAlphaAndReadsBack) {
    engine::Image image(3, 2, engine::Color4B(10, 20, 30, 100));
    // A fully transparent pixel with red 200: reading 200 back shows that alpha is dropped without
    // being multiplied into the colour.
    image.setPixel(2, 1, engine::Color4B(200, 0, 0, 0));
    ASSERT_TRUE(FileHelper::saveImage("filehelper_test.png", image));

    auto back = FileHelper::readImage("filehelper_test.png", true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    const engine::Color4B p = back->pixel(0, 0);
    EXPECT_EQ(p.r, 10);
    EXPECT_EQ(p.a, 255);  // written as RGB
    EXPECT_EQ(back->pixel(2, 1).r, 200);

    EXPECT_TRUE(FileHelper::saveImage("filehelper_test.jpg", image));
    // Only success is checked, since JPEG does not keep exact pixel values.
    EXPECT_NE(FileHelper::readImage("filehelper_test.jpg", false), nullptr);
}

TEST(FileHelper, FailuresAreReportedToTheCaller) {
    engine::Image image(2, 2, engine::Color4B(1, 2, 3, 255));
    engine::LogCapture logs;
    EXPECT_FALSE(FileHelper::saveImage("no/such/folder/x.png", image));
    EXPECT_FALSE(FileHelper::saveImage("unknown.bmp", image));
    EXPECT_FALSE(FileHelper::saveImage("empty.png", engine::Image()));
    // One message per failed save: a missing folder, an unsupported extension and an image without
    // pixels.
    EXPECT_EQ(logs.count("Assert failed: FAILED TO SAVE IMAGE TO DISK."), 3u);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(
        engine::FileUtils::getInstance()->getWritablePath() + "empty.png"));

    logs.clear();
    // The second argument decides whether a missing file is reported; the result is null both
    // ways.
    EXPECT_EQ(FileHelper::readImage("missing.png", false), nullptr);
    EXPECT_FALSE(logs.contains("Failed to load image file!"));
    EXPECT_EQ(FileHelper::readImage("missing.png", true), nullptr);
    EXPECT_TRUE(logs.contains("Assert failed: Failed to load image file!"));
}
