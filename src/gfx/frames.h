// The frame numbers of the sprite files, by name: what the game draws, tests
// and builds at run time, and what tools/assetgen draws into the files. Each
// number has its name here and nowhere else. A range has its first and last
// frame (both included); a family numbered "+ n" has its first frame, and
// where its length matters, its last.
//
// "mouse.spr" fills MainSprites at start-up, "small.spr" replaces it at the
// main menu; "smallf.spr" fills TileSprites, and "it1.spr" to "it3.spr" fill
// ItemSprites, one for each battlefield.
//
// The boxes the game places and tests frames in (the castle's, a crate's,
// their probes') are named here too, beside their frames: the generator draws
// the frames to fit them.
//
// The names live in the inline namespace torvane::frames, so that the asset
// generator and the tests can take them alone (using namespace torvane::frames).
#pragma once

namespace torvane {
inline namespace frames {

// --- mouse.spr: the start-up pictures --------------------------------------------

constexpr int kTitlePictureFrame = 0;    // the title, drawn without colour key centred on white
constexpr int kLoadingCaptionFrame = 1;  // "loading", centred at (W/2, 4H/5 + 50); about 300 x 45

// --- small.spr: the screens' panel and the battlefield -----------------------------

constexpr int kPanelFrame = 0;           // the screens' panel picture, filled and framed at 640 x 480
constexpr int kBattlefieldFrame = 1;     // the battlefield picture, 1536 x 768, blank in the file
constexpr int kTerrainLayerFrame = 495;  // the layer the ground is made in, 1536 x 768, blank in the file
// + t: the ground texture of texture number t, tiled over the layer (seamless,
// about 128 x 128); t = 0..4 are drawn (texture 5 reads frames 147 and 92).
constexpr int kTextureFrame = 142;
constexpr int kTextureLast = 146;
// + t: the piece of the strip along the bottom for texture t, drawn every
// 40 px from x = 50 at y = 730: about 40 x 38.
constexpr int kBorderFrame = 87;
constexpr int kBorderLast = 91;
constexpr int kBackdropFrame = 606;  // the plain sky's backdrop, stretched over the screen

// --- small.spr: the castle -----------------------------------------------------------

// The castle, in a box of kCastleBoxWidth x kCastleBoxHeight (80 x 50): its
// width is the castle width, its feet are at y + kCastleBoxHeight, its shots
// start at (x + w/2 - 5, y + 10).
constexpr int kCastleBoxWidth = 80;
constexpr int kCastleBoxHeight = 50;
constexpr int kCastleFrame = 2;
constexpr int kUpgradedCastleFrame = 94;  // the same box, covering every opaque pixel of frame 2
// Drawn under the castle (plain, upgraded), reaching below its feet.
constexpr int kFoundationFrame = 3;
constexpr int kUpgradedFoundationFrame = 95;
constexpr int kCastleBodyMask = 4;  // the castle's outline without its bottom rows, for placement
// The four foot probes, tested at (x, y + kFootProbeDrop): kCastleBoxWidth x
// kFootProbeHeight, a block under one foot each. A castle drops
// kFootProbeHeight at a time, so the probes catch any surface.
constexpr int kFootProbeDrop = kCastleBoxHeight;
constexpr int kFootProbeHeight = 10;
constexpr int kFootProbeFirst = 5;
constexpr int kFootProbeLast = 8;
// + i: the castle picture of player i (0..4), drawn, hit and eroded.
constexpr int kCastlePictureFirst = 9;
constexpr int kCastlePictureLast = 13;
// The flag of castle design 0, a waving loop drawn at (X + 67, Y - 40), or
// Y - 72 for the player whose turn it is; design c's loop is
// kCastleFlagDesignStep x c frames on (37 + 10 c .. 46 + 10 c), for five
// designs, the last of them ending on frame 86.
constexpr int kCastleFlagFirst = 37;
constexpr int kCastleFlagLast = 46;
constexpr int kCastleFlagDesignStep = 10;
constexpr int kCastleFlagDesigns = 5;
constexpr int kAllCastleFlagsLast = kCastleFlagLast + kCastleFlagDesignStep * (kCastleFlagDesigns - 1);
// The shield over a castle, a loop drawn at (X - 10, Y - 30): about 100 x 80.
constexpr int kShieldFirst = 239;
constexpr int kShieldLast = 248;
// The add-ons that circle an upgraded castle: add-ons 0 and 1 (a loop),
// add-ons 2 and 3 (a loop), add-on 4 (still); about 16-20 px, centred.
constexpr int kAddOnAFirst = 506;
constexpr int kAddOnALast = 515;
constexpr int kAddOnBFirst = 496;
constexpr int kAddOnBLast = 505;
constexpr int kAddOnFrame4 = 516;
// The computer-turn marker, a loop over the castle of the computer player on turn.
constexpr int kComputerMarkerFirst = 450;
constexpr int kComputerMarkerLast = 454;

// --- small.spr: what flies, and what it leaves ------------------------------------

// The 36 headings of the arrow, the big arrow, the direct missile and the
// gimlet: heading k (0..35) points 10 k degrees clockwise from straight up.
constexpr int kArrowFirst = 106;
constexpr int kArrowLast = 141;
constexpr int kBigArrowFirst = 147;
constexpr int kBigArrowLast = 182;
constexpr int kMissileFirst = 203;
constexpr int kMissileLast = 238;
constexpr int kGimletFirst = 291;
constexpr int kGimletLast = 326;
// The spin loops of the grenade, the super grenade, the ball grenade and the balloon.
constexpr int kGrenadeFirst = 183;
constexpr int kGrenadeLast = 202;
constexpr int kSuperGrenadeFirst = 327;
constexpr int kSuperGrenadeLast = 346;
constexpr int kBallGrenadeFirst = 271;
constexpr int kBallGrenadeLast = 290;
constexpr int kBalloonFirst = 365;
constexpr int kBalloonLast = 374;
constexpr int kBalloonBombFrame = 379;
// The launch pictures, shown at the launch point: four each.
constexpr int kMissileLaunchFirst = 357;
constexpr int kMissileLaunchLast = 360;
constexpr int kBallGrenadeLaunchFirst = 361;
constexpr int kBallGrenadeLaunchLast = 364;
constexpr int kBalloonLaunchFirst = 375;
constexpr int kBalloonLaunchLast = 378;
constexpr int kBigArrowLaunchFirst = 380;
constexpr int kBigArrowLaunchLast = 383;
// GROUND DEFENSE: its launch, its flight, and its wall growing; the wall's
// last frame (frame 264 for the air raid's falling wall) is stamped into the
// ground, a solid shape of about 48 x 56.
constexpr int kGroundDefenseLaunchFirst = 249;
constexpr int kGroundDefenseLaunchLast = 258;
constexpr int kGroundDefenseFrame = 259;
constexpr int kWallFirst = 260;
constexpr int kWallLast = 270;
// Explosions, and the debris pieces (look n is frame kExplosionFirst + n):
// fireballs growing with the frame, frame k of radius about
// trunc((k - 16) x 2.25) + 10; frame n - 1 erases castle pixels where frame n
// cuts its crater.
constexpr int kExplosionFirst = 16;
constexpr int kExplosionLast = 36;
// The bonus crates, 20-frame loops of kCrateBoxWidth x kCrateBoxHeight (30 x
// 22) by crate type 1 (money), 2 (a weapon), 3 (two weapons); the probe at a
// crate's foot, kCrateBoxWidth x kCrateProbeHeight, tested at (x, y +
// kCrateProbeDrop): the crate's bottom row.
constexpr int kCrateBoxWidth = 30;
constexpr int kCrateBoxHeight = 22;
constexpr int kCrateProbeDrop = kCrateBoxHeight - 1;
constexpr int kCrateProbeHeight = 2;
constexpr int kMoneyCrateFirst = 385;
constexpr int kMoneyCrateLast = 404;
constexpr int kWeaponCrateFirst = 405;
constexpr int kWeaponCrateLast = 424;
constexpr int kTwoWeaponCrateFirst = 549;
constexpr int kTwoWeaponCrateLast = 568;
constexpr int kCrateProbeFrame = 425;

// --- small.spr: weather and wind -----------------------------------------------------

// Rain with WindSign 0, rain with any other, snow: small.
constexpr int kRainLeftFrame = 468;
constexpr int kRainRightFrame = 470;
constexpr int kSnowFrame = 472;
// + shape (0..10): the clouds of CloudKind 1 (fair) and 2 (stormy), about
// 64-128 px wide; they enter at x = -64.
constexpr int kFairCloudFirst = 473;
constexpr int kFairCloudLast = 483;
constexpr int kStormCloudFirst = 484;
constexpr int kStormCloudLast = 494;
// The wind flag by strength: 524 is calm, 525 + w for wind w < 0, 524 + w for w > 0.
constexpr int kWindFlagFirst = 520;
constexpr int kWindFlagCalm = 524;
constexpr int kWindFlagLast = 529;
// + i: the arrow segments beside the flag, one a unit of wind, to the left
// and to the right; small.
constexpr int kWindLeftSegmentFirst = 596;
constexpr int kWindLeftSegmentLast = 600;
constexpr int kWindRightSegmentFirst = 601;
constexpr int kWindRightSegmentLast = 605;

// --- small.spr: the battle's HUD -------------------------------------------------------

constexpr int kPointerFrame = 14;     // the pointer picture, drawn centred on the pointer
constexpr int kMouseProbeFrame = 15;  // placed at (pointer - 4): a small solid blob around its (4, 4)
// The sight's dots, 3 to 9 px: dot i (0..20) is frame 96 + i / 3.
constexpr int kSightDotFirst = 96;
constexpr int kSightDotLast = 102;
constexpr int kSightFrame = 517;         // the sight mark, 70 px from the launch point
constexpr int kSightRunnerFrame = 518;   // the mark that runs along the sight
constexpr int kTargetMarkerFirst = 347;  // the DIRECT MISSILE's target, a loop
constexpr int kTargetMarkerLast = 356;
// The power bar, full and empty, 100 x 10 each.
constexpr int kFullPowerBarFrame = 93;
constexpr int kEmptyPowerBarFrame = 103;
// The weapon-bar slot, about 22 x 22 at (24 i + 10, H - 30), clicked through its pixels.
constexpr int kWeaponSlotFrame = 104;
// The icons of weapons 0..10 on the weapon bar and in the store, about 16-20
// px: most are pictures of the weapon's own flight or launch.
constexpr int kArrowIconFrame = kArrowFirst;
constexpr int kBigArrowIconFrame = kBigArrowLaunchFirst + 2;
constexpr int kGrenadeIconFrame = kGrenadeFirst;
constexpr int kSuperGrenadeIconFrame = kSuperGrenadeFirst;
constexpr int kMissileIconFrame = kMissileFirst + 31;
constexpr int kBalloonIconFrame = kBalloonLaunchFirst + 1;
constexpr int kDefenseIconFrame = 445;
constexpr int kGroundDefenseIconFrame = kGroundDefenseLaunchFirst + 5;
constexpr int kBallGrenadeIconFrame = kBallGrenadeLaunchFirst + 1;
constexpr int kGimletIconFrame = kGimletFirst;
constexpr int kUpgradeIconFrame = 519;  // "UPGRADE CASTLE", the store only
// The sprite font: glyphs on a strip 20 px high, about 960 wide, at the x and
// width of the glyph table.
constexpr int kFontFrame = 595;

// --- small.spr: loading ------------------------------------------------------------------

// The figure that rocks while the battlefield is built, about 100 x 80 at
// (W/2 - 50, H/2 + 10), over the picture, 200 x 200 at (W/2 - 100, H/2 - 100).
constexpr int kLoadingFigureFirst = 426;
constexpr int kLoadingFigureLast = 436;
constexpr int kLoadingPictureFrame = 437;
constexpr int kPressAnyKeyFrame = 466;  // shown after loading in place of the caption: at most about 300 x 90

// --- small.spr: the menu and the screens ----------------------------------------------

constexpr int kMenuBackgroundFrame = 384;  // stretched over the screen
// + i: the main menu's items 0..4, plain and under the pointer, at
// (W/4, H/3 - 20 + 54 i): about 320 x 48, clicked through their pixels.
constexpr int kMenuItemFrame = 530;
constexpr int kMenuItemLast = 534;
constexpr int kMenuItemLitFrame = 535;
constexpr int kMenuItemLitLast = 539;
constexpr int kOptionsTitleFrame = kMenuItemFrame + 1;  // the OPTIONS item heads the options screen
// + age (0..7): the sparks that follow the pointer, small and fading.
constexpr int kSparkFrame = 540;
constexpr int kSparkLast = 548;
// The panel's border, 30 x 30 (four 15 x 15 corners; the middle row and
// column are the edges); the tile of its fill, about 256 x 256, and the fill
// built from 4 x 3 of them, 1024 x 768, blank in the file.
constexpr int kPanelBorderFrame = 444;
constexpr int kPanelTileFrame = 449;
constexpr int kPanelFillFrame = 465;
// The new game setup's buttons.
constexpr int kComputerButtonFrame = 438;
constexpr int kHumanButtonFrame = 439;  // placed with the width of frame 438
constexpr int kDifficultyButtonFrame = 92;
constexpr int kStartButtonFrame = 440;
// NEXT, of the setup and the store: at rest, then its press animation played once.
constexpr int kNextButtonAtRest = 455;
constexpr int kNextButtonLast = 464;
// The store: its background (stretched), a weapon slot plain and selected
// (about 36 x 36, the icon centred at +17), the dollar button's loop.
constexpr int kStoreBackgroundFrame = 441;
constexpr int kStoreSlotFrame = 442;
constexpr int kSelectedStoreSlotFrame = 443;
constexpr int kDollarButtonFirst = 575;
constexpr int kDollarButtonLast = 594;
// The options screen: a slider's track piece (40 wide, six side by side), its
// knob (moved 0..240 px from C - 129), + k the labels of sliders 0..2, and
// the exit button, plain and under the pointer.
constexpr int kSliderTrackFrame = 569;
constexpr int kSliderKnobFrame = 570;
constexpr int kSliderLabelFirst = 571;
constexpr int kSliderLabelLast = 573;
constexpr int kOptionsExitFrame = 610;
constexpr int kOptionsExitLitFrame = 611;

// --- smallf.spr: TileSprites --------------------------------------------------------------

// The landscape tiles, 256 x 192 each, blank in the file: tile c + 6 r is
// column c, row r of the battlefield picture.
constexpr int kLandscapeTileFirst = 0;
constexpr int kLandscapeTileLast = 23;

// --- it1.spr - it3.spr: ItemSprites --------------------------------------------------------

// Decoration item group g: its picture (about 60-100 x 80-95) and its two
// foot probes (foot 0, 1), tested at the item's x and y plus the group's foot
// offsets. Set 0 (it1.spr) has 5 groups, sets 1 and 2 have 4.
constexpr int kItemFramesPerGroup = 3;
constexpr int ItemPictureFrame(int group) { return kItemFramesPerGroup * group; }
constexpr int ItemFootProbeFrame(int group, int foot) { return kItemFramesPerGroup * group + 1 + foot; }

}  // namespace frames
}  // namespace torvane
