/*
 * Checks ImageReader from start to end. Each test writes a small TIFF, LSM or IMG file into a
 * temporary directory with the fixture writers, reads it through ImageReader::read into an
 * ImageHeader or an Image, and compares size, depth, calibration, colormap and raw bytes with the
 * fixture's known pattern. A Recorder monitor, registered with addMonitor before the read, turns
 * each notification into a string, so the order "started", one count per row, then "finished" or
 * "canceled" can be compared as one list. The Recorder can also cancel the reader from inside a
 * notification. Error tests check the exception type, its where and what texts, and that a failed
 * read leaves the target image or header as it was. The two tests that use real files skip when
 * the shared folder is absent.
 */
#include "images/imagereader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "images/colormap.h"
#include "images/deptherror.h"
#include "images/image.h"
#include "support/fileformaterror.h"
#include "support/filereaderror.h"
#include "support/progressmonitor.h"
#include "support/sizeerror.h"
#include "tests/images/tifffixtures.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

// These are the expected getWhere texts. Format errors from readHeader carry kHeaderWhere with "
// const" appended, while a missing file reports it bare, so both spellings are compared below.
const char* const kHeaderWhere = "void ImageReader::readHeader(ImageHeader&,const string&)";
const char* const kTiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const kLSMWhere = "void LSMReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const kPixelsWhere = "void Image::readTiffPixels(Image&, TIFF*)";

// Records the notifications as text; may cancel its subject on a given row.
class Recorder : public ProgressMonitor {
public:
  // Holds one entry per notification, in the order they arrived.
  std::vector<std::string> events;
  // This is the done count at which cancel is called. The default of -1 never matches, because
  // progress counts in these tests start at 1.
  int cancelAt = -1;
  // It is only dereferenced when cancelAt matches, so it must be set before a read whose cancelAt
  // can be reached.
  ImageReader* reader = nullptr;
  void subjectStarted(const std::string&) override { events.push_back("started"); }
  void subjectFinished(const std::string&) override { events.push_back("finished"); }
  void subjectCanceled(const std::string&) override { events.push_back("canceled"); }
  // Row 3 of 48 is recorded as "3/48". The count is pushed before cancel runs, so the row that
  // triggers a cancel still appears in events.
  void subjectProgressed(int done, int total) override {
    events.push_back(std::to_string(done) + "/" + std::to_string(total));
    if (done == cancelAt) reader->cancel();
  }
};

// Reads only the header, using a fresh reader that has no monitors attached.
ImageHeader readHeader(const std::string& path) {
  ImageHeader header;
  ImageReader().read(header, path);
  return header;
}

// Copies all dataLength bytes of the raster, so whole images compare as vectors and a mismatch
// reports its position.
std::vector<unsigned char> bytes(const Image& image) {
  return std::vector<unsigned char>(image.getData(), image.getData() + image.dataLength());
}

// A one-page file whose only change from the 8 x 4 grey default is `edit`.
std::string page(TempDir& dir, const std::string& name, const std::function<void(TiffPage&)>& edit) {
  TiffPage p;
  // The edit runs on the default page before writing, so only the fields the lambda sets differ
  // from the 8 x 4 grey page.
  edit(p);
  const std::string path = dir.expect(name);
  writeTiff(path, {p});
  return path;
}

}  // namespace

TEST(ImageReader, GreyTiffHeaderPixelsAndProgress) {
  TempDir dir;
  const std::string path = page(dir, "grey.tif", [](TiffPage& p) {
    p.width = 64;
    p.height = 48;
  });
  ImageReader reader;
  Recorder recorder;
  recorder.reader = &reader;
  // The monitor must be added before read, or the "started" notification and the row counts are
  // lost.
  reader.addMonitor(recorder);
  Image image;
  reader.read(image, path);
  EXPECT_EQ(image.getWidth(), 64);
  EXPECT_EQ(image.getHeight(), 48);
  EXPECT_EQ(image.getDepth(), 8);
  EXPECT_EQ(image.getHeader().getPlanes(), 1);
  EXPECT_EQ(image.getHeader().getImageFormat(), FormatTiff);
  EXPECT_FALSE(image.getHeader().hasColormap());
  // The fixture raster for page 0 has 48 rows of 64 bytes: one byte per pixel at 8-bit grey.
  EXPECT_EQ(bytes(image), fixtureRaster(0, 48, 64));
  std::vector<std::string> expected = {"started"};
  // The reader reports one progress step per row, "1/48" through "48/48", between "started" and
  // "finished".
  for (int r = 1; r <= 48; ++r) expected.push_back(std::to_string(r) + "/48");
  expected.push_back("finished");
  EXPECT_EQ(recorder.events, expected);
}

TEST(ImageReader, PixelLayoutsReadBackExactly) {
  struct Case {
    const char* name;
    std::uint16_t bits, samples, photometric, compression;
    int depth;
  };
  // The depth is bits per sample times samples: 16 x 1 = 16, 8 x 3 = 24 and 8 x 4 = 32. The LZW
  // case must decode to the same raster as an uncompressed 8-bit page.
  const Case cases[] = {
      {"grey16", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 16},
      {"rgb", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 24},
      {"rgba", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, 32},
      {"lzw", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 8},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = page(dir, std::string(c.name) + ".tif", [&](TiffPage& p) {
      p.width = 40;
      p.height = 9;
      // Two rows per strip over 9 rows leaves a final strip of only one row, so the reader must
      // handle a short last strip.
      p.rowsPerStrip = 2;
      p.bitsPerSample = c.bits;
      p.samplesPerPixel = c.samples;
      p.photometric = c.photometric;
      p.compression = c.compression;
    });
    Image image;
    ImageReader().read(image, path);
    // ASSERT ends this case early, because the byte comparison below depends on the depth through
    // bytesPerLine.
    ASSERT_EQ(image.getDepth(), c.depth);
    // bytesPerLine comes from the image that was read. For example, 40 pixels at depth 24 give 120
    // bytes per row.
    EXPECT_EQ(bytes(image), fixtureRaster(0, 9, image.bytesPerLine()));
  }
}

TEST(ImageReader, PaletteTakesTheHighBytes) {
  TempDir dir;
  const std::string path = dir.expect("palette.tif");
  writeTiff(path, {palettePage()});
  Image image;
  ImageReader().read(image, path);
  // A palette page must produce an indexed image with a full 256-entry colormap.
  ASSERT_TRUE(image.isIndexed());
  const Colormap& map = *image.getColormap();
  ASSERT_EQ(map.getSize(), 256);
  for (int i = 0; i < 256; ++i) {
    // Going by the test name, the reader keeps the high byte of each 16-bit palette entry, which
    // gives these three ramps: i, 255 - i and i / 2.
    EXPECT_EQ(map.getRed()[i], i);
    EXPECT_EQ(map.getGreen()[i], 255 - i);
    EXPECT_EQ(map.getBlue()[i], i / 2);
  }
}

TEST(ImageReader, CalibrationFromResolutionUnitAndDescription) {
  struct Case {
    std::optional<std::uint16_t> unit;
    std::optional<float> xResolution;
    std::optional<std::string> description;
    int pages;
    float width;
    int scale;
    float voxelSizeZ;
  };
  // Fields are resolution unit, X resolution, description, page count, expected pixel width,
  // length-unit scale and voxel Z. At 254 per inch one pixel is 0.01 inch = 0.0254 cm, but the
  // expected width is 0.01 at scale -2. At 100 per centimetre one pixel is 0.01 cm. With no unit
  // tag, "unit=mm" and 2 per unit, the width is 0.5 at scale -3. With two unit entries, nm wins
  // and gives -9. A centimetre unit tag outranks "unit=mm" in the description. A resolution of 0
  // counts as absent, leaving width 1 and scale 0.
  const Case cases[] = {
      {RESUNIT_INCH, 254.0f, {}, 1, 0.01f, -2, 5},
      {RESUNIT_CENTIMETER, 100.0f, {}, 1, 0.01f, -2, 5},
      {{}, 2.0f, std::string("unit=mm"), 1, 0.5f, -3, 5},
      {RESUNIT_NONE, {}, std::string("unit=nm unit=micron"), 1, 1, -9, 5},
      {{}, {}, std::string("unit=\xC2\xB5m"), 1, 1, -6, 5},
      {RESUNIT_CENTIMETER, {}, std::string("unit=mm"), 1, 1, -2, 5},
      {{}, {}, std::string("unit=micron\nspacing=0.25"), 2, 1, -6, 0.25f},
      {{}, {}, std::string("unit=micron\nspacing=0.25"), 1, 1, -6, 5},
      {{}, {}, std::string("spacing= +1e-3 rest"), 2, 1, 0, 0.001f},
      {{}, {}, std::string("spacing"), 2, 1, 0, 5},
      {{}, {}, std::string("spacing="), 2, 1, 0, 5},
      {{}, {}, std::string("spacing=abc"), 2, 1, 0, 5},
      {{}, {}, std::string("spacing=1e300"), 2, 1, 0, 5},
      {{}, {}, std::string("spacing=+-2"), 2, 1, 0, 5},
      {{}, 0.0f, {}, 1, 1, 0, 5},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description.value_or("") + " #" + std::to_string(n));
    TiffPage p;
    p.resolutionUnit = c.unit;
    p.xResolution = c.xResolution;
    p.description = c.description;
    const std::string path = dir.expect("cal" + std::to_string(n++) + ".tif");
    // Writes c.pages identical copies of the page, so the plane count is the page count.
    writeTiff(path, std::vector<TiffPage>(static_cast<std::size_t>(c.pages), p));
    ImageHeader header;
    // The preset of 5 shows whether the reader touched voxel Z; only a valid spacing on a stack
    // may change it.
    header.setVoxelSizeZ(5);
    ImageReader().read(header, path);
    const PixelCalibration& cal = header.getPixelCalibration();
    EXPECT_FLOAT_EQ(cal.getPixelWidth(), c.width);
    EXPECT_FLOAT_EQ(cal.getPixelHeight(), c.width);  // compute() copies a lone width
    EXPECT_EQ(cal.getLengthUnit().getScale(), c.scale);
    EXPECT_FLOAT_EQ(header.getVoxelSizeZ(), c.voxelSizeZ);
    EXPECT_EQ(header.getPlanes(), c.pages);
  }
}

TEST(ImageReader, LsmHeaderAndZeroRaster) {
  TempDir dir;
  const std::string path = dir.expect("stack.lsm");
  TiffPage plane;
  plane.width = 512;
  plane.height = 256;
  // Writes three planes of 512 x 256 described by a default LsmRecord. The channel count, pixel
  // sizes and voxel sizes checked below are the values that record is expected to carry.
  writeLsm(path, LsmRecord(), 3, plane);
  // Reading an LSM header prints one line to stdout, and the test expects exactly that line.
  testing::internal::CaptureStdout();
  const ImageHeader header = readHeader(path);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "S32MagicNumber : 67127628\n");
  EXPECT_EQ(header.getImageFormat(), FormatLSM);
  EXPECT_EQ(header.getWidth(), 512);
  EXPECT_EQ(header.getHeight(), 256);
  EXPECT_EQ(header.getDepth(), 8);
  EXPECT_EQ(header.getPlanes(), 3);
  EXPECT_EQ(header.getChannels(), 2);
  EXPECT_FLOAT_EQ(header.getPixelCalibration().getPixelWidth(), 0.2f);
  EXPECT_FLOAT_EQ(header.getPixelCalibration().getPixelHeight(), 0.3f);
  EXPECT_EQ(header.getPixelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_FLOAT_EQ(header.getVoxelSizeX(), 0.2f);
  EXPECT_FLOAT_EQ(header.getVoxelSizeZ(), 2.0f);

  Image image;
  testing::internal::CaptureStdout();
  ImageReader().read(image, path);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(image.getWidth(), 512);
  // The expected raster is all zeros: 512 x 256 bytes at depth 8.
  EXPECT_EQ(bytes(image), std::vector<unsigned char>(512 * 256, 0));

  TiffHandle tif(path);
  // Planes sit on every other directory, so plane 2 maps to directory 4. Plane 3 lies past the
  // three planes, so the result is -1.
  EXPECT_EQ(ImageReader::lsmPlaneDirectory(tif.get(), 0), 0);
  EXPECT_EQ(ImageReader::lsmPlaneDirectory(tif.get(), 2), 4);
  EXPECT_EQ(ImageReader::lsmPlaneDirectory(tif.get(), 3), -1);
}

TEST(ImageReader, LsmChannelsFromSeparateAndInterleavedPlanes) {
  TempDir dir;
  for (std::uint16_t planar : {PLANARCONFIG_SEPARATE, PLANARCONFIG_CONTIG}) {
    const std::string path = dir.expect("channels" + std::to_string(planar) + ".lsm");
    TiffPage plane;
    plane.width = 6;
    plane.height = 3;
    plane.samplesPerPixel = 2;
    plane.planar = planar;
    LsmRecord record;
    record.countX = 6;
    record.countY = 3;
    writeLsm(path, record, 1, plane);
    testing::internal::CaptureStdout();
    ImageReader reader;
    // The image is sized beforehand as 6 x 3 at 8 bits to receive a single sample of each pixel.
    Image image(6, 3, 8);
    TiffHandle tif(path);
    reader.readLSMPixels(image, tif.get(), 1);
    testing::internal::GetCapturedStdout();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 6; ++c)
        EXPECT_EQ(image.getPixels()[r][c], planar == PLANARCONFIG_SEPARATE ? fixtureByte(0, 1, r, c)
                                                                          : fixtureByte(0, 0, r, 2 * c + 1));
    // With two samples per pixel, index 2 is past the last one and raises SizeError.
    expectError<SizeError>([&] { reader.readLSMPixels(image, tif.get(), 2); },
                           "void ImageReader::readLSMPixels(Image&, TIFF*, int)", "Frame index out of range");
  }
}

TEST(ImageReader, ImgFilesAndUnrecognisedOnes) {
  TempDir dir;
  const std::string img = dir.file("x.img", imgBytes());
  const std::string upper = dir.file("y.IMG", imgBytes());
  const std::string raw = dir.file("x.raw", imgBytes());
  // The same bytes are accepted with either case of extension, while the ".raw" copy is refused.
  // The format therefore follows the extension and not the content.
  for (const std::string& path : {img, upper}) {
    Image image;
    ImageReader().read(image, path);
    EXPECT_EQ(image.getHeader().getImageFormat(), FormatIMG);
    ASSERT_EQ(image.dataLength(), 512 * 512);
    EXPECT_EQ(image.getData()[0], 0);
    // IMG files hold a 512 x 512 raster of one byte per pixel. imgBytes fills it with a pattern
    // that repeats every 251 values, so the last byte is (262144 - 1) % 251.
    EXPECT_EQ(image.getData()[512 * 512 - 1], (512 * 512 - 1) % 251);
  }
  expectError<FileFormatError>([&] { readHeader(raw); }, std::string(kHeaderWhere) + " const",
                               "Unrecognized image file format");
  // A missing file gives FileReadError, whose where text has no " const".
  expectError<FileReadError>([&] { readHeader(dir.path("absent.tif")); }, kHeaderWhere,
                             "Cannot open file for reading");
}

TEST(ImageReader, CancelledReaderCopiesNoRow) {
  TempDir dir;
  const std::string path = page(dir, "grey.tif", [](TiffPage&) {});
  for (int cancelAt : {0, 2}) {
    ImageReader reader;
    Recorder recorder;
    recorder.reader = &reader;
    recorder.cancelAt = cancelAt;
    reader.addMonitor(recorder);
    // With cancelAt 0 the cancel comes before read. The expected events are "started" then
    // "canceled", with no row counts.
    if (cancelAt == 0) reader.cancel();
    Image image;
    reader.read(image, path);
    // Even when cancelled, the image takes the header's size: 8 x 4.
    ASSERT_EQ(image.getHeight(), 4);
    const std::vector<std::string> expected =
        cancelAt == 0 ? std::vector<std::string>{"started", "canceled"}
                      : std::vector<std::string>{"started", "1/4", "2/4", "canceled"};
    EXPECT_EQ(recorder.events, expected);
    // The first cancelAt rows of 8 bytes match the fixture and the rest of the 32 bytes stay zero.
    // For cancelAt 2 that is 16 fixture bytes followed by 16 zeros.
    auto rows = fixtureRaster(0, cancelAt, 8);
    rows.resize(32, 0);
    EXPECT_EQ(bytes(image), rows);
  }
}

TEST(ImageReader, DepthErrorOfSixteenBitColourCarriesTheReadCall) {
  TempDir dir;
  const std::string path = page(dir, "rgb16.tif", [](TiffPage& p) {
    p.bitsPerSample = 16;
    p.samplesPerPixel = 3;
    p.photometric = PHOTOMETRIC_RGB;
  });
  // The header alone accepts 16-bit RGB as depth 48 (16 x 3). Reading its pixels must then fail
  // with DepthError.
  EXPECT_EQ(readHeader(path).getDepth(), 48);
  Image image;
  try {
    ImageReader().read(image, path);
    ADD_FAILURE() << "no error";
  } catch (const DepthError& e) {
    EXPECT_EQ(e.getWhat(), "Invalid depth value");
    // The error's call stack must include the read frame, and it is printed if the check fails.
    EXPECT_NE(e.callStack().find("void ImageReader::read(...)"), std::string::npos) << e.callStack();
  }
}

// Each bad file raises its error, with the target image and header unchanged.
TEST(ImageReader, BadFilesLeaveTheTargetAlone) {
  TempDir dir;
  struct Case {
    std::string name;
    std::function<std::string()> make;
    std::string where;
    std::string what;  // the start of the what text: libtiff's message may follow
  };
  // Captures dir by reference and name and record by copy, so each case builds its file only when
  // make runs inside the loop.
  auto lsm = [&](const std::string& name, LsmRecord record) {
    return [&dir, name, record] {
      const std::string path = dir.expect(name);
      TiffPage plane;
      plane.width = 512;
      plane.height = 256;
      writeLsm(path, record, 2, plane);
      return path;
    };
  };
  LsmRecord shortRecord;
  // A record size of 20 is too small for the information record and must be refused.
  shortRecord.size = 20;
  LsmRecord wideRecord;
  // 513 disagrees with the 512-pixel plane width.
  wideRecord.countX = 513;
  LsmRecord nanRecord;
  nanRecord.sizeY = NAN;
  const std::vector<Case> cases = {
      {"bits12", [&] { return page(dir, "b12.tif", [](TiffPage& p) { p.bitsPerSample = 12; }); }, kTiffHeaderWhere,
       "Cannot read TIFF with 12 bits per sample"},
      {"samples2", [&] { return page(dir, "s2.tif", [](TiffPage& p) { p.samplesPerPixel = 2; }); },
       kTiffHeaderWhere, "Cannot read TIFF with 2 samples per pixel"},
      {"huge", [&] {
         // Patching both dimensions to 70000 asks for 4.9e9 pixels, which the header check
         // refuses.
         const std::string path = page(dir, "huge.tif", [](TiffPage&) {});
         patchTag(path, TIFFTAG_IMAGEWIDTH, 70000);
         patchTag(path, TIFFTAG_IMAGELENGTH, 70000);
         return path;
       },
       kTiffHeaderWhere, "Image too large"},
      {"tiled", [&] { return page(dir, "tiled.tif", [](TiffPage& p) { p.tiled = true; }); }, kTiffHeaderWhere,
       "Cannot read tiled TIFF"},
      {"separate", [&] { return page(dir, "sep.tif", [](TiffPage& p) {
         p.samplesPerPixel = 3;
         p.photometric = PHOTOMETRIC_RGB;
         p.planar = PLANARCONFIG_SEPARATE;
       }); },
       kPixelsWhere, "Cannot read TIFF with separate planes"},
      {"truncated", [&] {
         const std::string path = page(dir, "cut.tif", [](TiffPage& p) {
           p.width = 64;
           p.height = 64;
           p.rowsPerStrip = 8;
         });
         // With 8 rows per strip, strip 2 starts at row 16, which is why the message names
         // scanline 16.
         cutStrip(path, 2, 100);
         return path;
       },
       kPixelsWhere, "Cannot read TIFF scanline 16"},
      {"lzw", [&] {
         const std::string path = page(dir, "lzw.tif", [](TiffPage& p) {
           p.width = 64;
           p.height = 16;
           p.compression = COMPRESSION_LZW;
         });
         // The expected error at scanline 0 shows that these 64 bytes at offset 8 spoil the first
         // strip of LZW data.
         overwriteBytes(path, 8, std::string(64, '\xFF'));
         return path;
       },
       kPixelsWhere, "Cannot read TIFF scanline 0"},
      {"lsm20", lsm("short.lsm", shortRecord), kLSMWhere, "Invalid LSM information record"},
      {"lsmwidth", lsm("wide.lsm", wideRecord), kLSMWhere, "Invalid LSM information record"},
      {"lsmnan", lsm("nan.lsm", nanRecord), kLSMWhere, "Invalid LSM information record"},
      {"img1000", [&] { return dir.file("short.img", imgBytes(1000)); },
       "void ImageReader::read(Image&, const string&)", "Unexpected end of file"},
      {"nodirectory", [&] {
         const std::string path = page(dir, "nodir.tif", [](TiffPage&) {});
         // Keeping only 20 bytes leaves no directory to read, so the file is taken as an unknown
         // format.
         truncateFile(path, 20);
         return path;
       },
       std::string(kHeaderWhere) + " const", "Unrecognized image file format"},
      {"notiff", [&] { return dir.file("bad.tif", std::string("II*\0garbage", 11)); }, std::string(kHeaderWhere) + " const",
       "Unrecognized image file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    // The 3 x 2 image with 42 at byte 5 is a marker. It must survive every failed read unchanged.
    Image image(3, 2, 8);
    image.getData()[5] = 42;
    ImageHeader header = image.getHeader();
    // A separate header with voxel Z 9 checks that a refused header read also changes nothing.
    header.setVoxelSizeZ(9);
    // Output is captured because LSM cases print a line while reading.
    testing::internal::CaptureStdout();
    try {
      ImageReader().read(image, path);
      ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
      EXPECT_EQ(e.getWhere(), c.where);
      EXPECT_EQ(e.getWhat().substr(0, c.what.size()), c.what) << e.getWhat();
      EXPECT_EQ(e.getFilename(), path);
    }
    // Some files fail only at the pixel stage and their header still reads, so the header is
    // checked only when its read threw.
    bool headerRefused = false;
    try {
      ImageReader().read(header, path);
    } catch (const Exception&) {
      headerRefused = true;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getData()[5], 42);
    if (headerRefused) {
      EXPECT_EQ(header.getWidth(), 3);
      EXPECT_EQ(header.getVoxelSizeZ(), 9.0f);
    }
  }
}

TEST(ImageReader, PixelsOfADirectoryThatDoesNotMatchTheImage) {
  TempDir dir;
  TiffPage small, large;
  large.width = 16;
  const std::string path = dir.expect("two.tif");
  // The first page is 8 wide and the second 16, so directory 1 does not match the image read from
  // directory 0.
  writeTiff(path, {small, large});
  Image image;
  ImageReader reader;
  reader.read(image, path);
  TiffHandle tif(path);
  ASSERT_TRUE(TIFFSetDirectory(tif.get(), 1));
  const auto before = bytes(image);
  // readTiffPixels must refuse the mismatched directory before writing any byte of the image.
  expectError<FileFormatError>([&] { reader.readTiffPixels(image, tif.get()); }, kPixelsWhere,
                               "TIFF directory does not match the image");
  EXPECT_EQ(bytes(image), before);
}

TEST(ImageReader, RealLsmFile) {
  // Skipped only where the shared folder is absent; a missing file fails.
  if (!std::filesystem::is_directory(CORVANE_SHARED_TEST_DATA)) GTEST_SKIP() << "no shared test data";
  const std::string path = sharedTestFile("confocal_16bit_1plane.lsm");
  testing::internal::CaptureStdout();
  const ImageHeader header = readHeader(path);
  Image image;
  ImageReader().read(image, path);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("S32MagicNumber : 67127628"), std::string::npos);
  EXPECT_EQ(header.getImageFormat(), FormatLSM);
  EXPECT_EQ(header.getWidth(), 512);
  EXPECT_EQ(header.getHeight(), 512);
  EXPECT_EQ(header.getDepth(), 16);
  EXPECT_EQ(header.getPlanes(), 1);
  EXPECT_EQ(header.getChannels(), 1);
  EXPECT_FLOAT_EQ(header.getPixelCalibration().getPixelWidth(), 0.6918882f);
  EXPECT_FLOAT_EQ(header.getPixelCalibration().getPixelHeight(), 0.6918882f);
  EXPECT_EQ(header.getPixelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_EQ(header.getVoxelSizeZ(), 1.0f);
  // This 16-bit plane reads as 512 x 512 x 2 zero bytes.
  EXPECT_EQ(bytes(image), std::vector<unsigned char>(512 * 512 * 2, 0));
}

TEST(ImageReader, RealFivePageTiff) {
  // Skipped only where the shared folder is absent; a missing file fails.
  if (!std::filesystem::is_directory(CORVANE_SHARED_TEST_DATA)) GTEST_SKIP() << "no shared test data";
  const std::string path = sharedTestFile("fluorescence_16bit_5pages.tif");
  ImageHeader header;
  header.setVoxelSizeZ(4);
  ImageReader().read(header, path);
  EXPECT_EQ(header.getImageFormat(), FormatTiff);
  EXPECT_EQ(header.getDepth(), 16);
  EXPECT_EQ(header.getPlanes(), 5);
  // The file has no calibration tags, so the calibration equals a default one.
  EXPECT_TRUE(header.getPixelCalibration() == PixelCalibration());
  EXPECT_EQ(header.getPixelCalibration().getLengthUnit().getScale(), 0);
  // Five pages but no spacing, so the preset voxel Z of 4 is kept.
  EXPECT_EQ(header.getVoxelSizeZ(), 4.0f);
  Image image;
  ImageReader().read(image, path);
  // The 16-bit samples are read in host byte order. The minimum and maximum check the real data
  // without storing all of it.
  const auto* values = reinterpret_cast<const unsigned short*>(image.getData());
  unsigned short low = 65535, high = 0;
  for (int i = 0; i < 512 * 512; ++i) {
    low = std::min(low, values[i]);
    high = std::max(high, values[i]);
  }
  EXPECT_EQ(low, 477);
  EXPECT_EQ(high, 563);
}
