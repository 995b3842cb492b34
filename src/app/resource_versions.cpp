// The shipped versions of the resource files. When a file of resources/ changes, its new size
// and digest go after its others (`sha256sum`); the old ones stay, so that a book holding any
// of them untouched is brought up to date. A test holds each file's last entry to resources/.
#include "app/resource_versions.h"

namespace zumoka {

namespace {

constexpr ShippedVersion versions[] = {
    {"ZUMOKA.MEN", 2502, "a6907d95bf66cdb133c353608d8fb07d8a1f0e8e77cfb885779f8191253f948c"},
    {"ZUMOKA.MEN", 2582, "ca1fff8c66a3ad777a03df26f68dfc26fa2df5f06df04db8cc0d96fd420b482f"},
    {"ZUMOKA.MEN", 2597, "af06be19ed33d717d9b936e379fbf4ccc13aa7bb8c4f4032bc06ba93549c586a"},
    {"ZUMOKA.MEN", 2677, "703a17469b6f4504c8c8a60d09391cbe3ef7552d2572fc45cc43f96d372e098b"},
    {"ZUMOKA.HP1", 1361, "59195e05fd79b86a4bfe355675189c6736feecde045b32a33708fdc499d00e94"},
    {"ZUMOKA.HP1", 1355, "fa0c5e32899acf6749c8875dec903221addfacdfd93de1f2d829e7f49b030843"},
    {"ZUMOKA.HP1", 1355, "20c65d45ab1d6a989b0e61fa815488f49d68c997303ae0dc7a8ea85739ecd5f1"},
    {"ZUMOKA.HP2", 1285, "62269e1413a0eaaaaf159dd85cf66f47c758fbc4d0567482acffbb3e506e3ebc"},
    {"ZUMOKA.KAN", 10023, "cc11b5ef9084e48f3c0420ff41cfa55776efd11dc87daf03771ba5dbf0242ac2"},
    {"ZUMOKA.KAN", 10264, "f7b94b326a12f45297f1f335a0fb2a3103b2457ba6fc5a72e28e0681df2c4c10"},
    {"ZUMOKA.KAN", 10484, "600b9aaf0f7ecc92b36ad223717e2bd684506bde1cc34b4746c5169876572b06"},
    {"ZUMOKA.KAN", 10715, "5c3dd6edb2cd588dbb42f15aeacd3d3be8c005457a922bdda3e59fa32fb67f4e"},
    {"ZUMOKA.ZEI", 1521, "895b3bc3f17377b01547b0eeb6463f25ea26f2d722c8545d4606e514dcab145a"},
    {"ZUMOKA.KSN", 1385, "cbe50c0616e41fad191943a9cd27758ca41b8ee8cd52bdc423932eacd7ed7f30"},
};

}  // namespace

std::span<const ShippedVersion> shipped_versions() { return versions; }

}  // namespace zumoka
