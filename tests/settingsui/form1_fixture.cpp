#include "form1_fixture.h"

#include <QImage>

#include "common/errors.h"

namespace zorvel::settingsui::testing {
namespace fs = std::filesystem;

namespace {

std::unique_ptr<data::DbEngine> noEngine() {
    throw RuntimeError(err::kCannotCreateObject);
}

}  // namespace

void writePicture(const fs::path& path) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::string extension = path.extension().string();
    const char* format = extension == ".gif" || extension == ".GIF" ? "PNG" : nullptr;
    // No GIF writer exists; a PNG under a GIF name is still read by content.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format)) << path;
}

Form1Test::Form1Test() : store(dir / "config/Main.ini"), rs(platform, store) {
    platform.folder = dir / "app";
    platform.settings = dir / "config/Main.ini";
    platform.screen = {1024 * 15, 768 * 15};
    fs::create_directories(picts());
    writePicture(picts() / "leto.jpg");
    writePicture(picts() / "Vesna.bmp");
    writePicture(picts() / "zima.jpg");
    rs.engineFactory = noEngine;
    rs.config = Config::load(platform.folder);
}

Form1Test::~Form1Test() {
    form.reset();
    rs.files.closeAll();
}

void Form1Test::useDataFiles(const std::vector<zorvel::testing::PersonalDate>& dates) {
    dataFiles = zorvel::testing::writeDataFiles(app(), dates);
    zorvel::testing::writeAccountConfig(app());
    rs.config = Config::load(platform.folder);
    rs.engineFactory = data::createEngine;
}

Form1& Form1Test::open() {
    form = std::make_unique<Form1>(rs, dialogs);
    form->Form_Load();
    return *form;
}

std::string Form1Test::formLog() const {
    return zorvel::testing::readCp1251Lines(platform.folder / "logform.txt");
}

}  // namespace zorvel::settingsui::testing
