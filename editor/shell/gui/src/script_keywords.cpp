// The words the script editor's highlighting knows, per language, separated by blanks.
#include "shell/script_keywords.h"

namespace lom::script_words {

// Holds the word lists as seven constant strings, one for each language and class of word; there
// is no code to run and no state to change. The compiler joins the adjacent literals of a list
// into one string, so each line but a list's last must end in a blank. Without it two words fuse:
// "return" and "short" would become returnshort, and neither would be found.
const char* const kCKeywords =
    "break case char const continue default do double else float for if int long null return "
    "short static switch ubyte uint ulong void while";

// The # is part of each word, so a lookup has to take it together with the letters after it; one
// that starts at the first letter would look for define and find nothing. The last two words break
// the alphabetical order.
const char* const kCDirectives =
    "#define #else #endif #error #if #line #undef #warning #region #endregion";

// Both else and elseif are listed, so a match has to cover the whole word: a test of the beginning
// alone would stop at else and leave the if of elseif over.
const char* const kMatlabKeywords =
    "break case catch continue else elseif end for function global if otherwise persistent "
    "return switch try while";

// Some of these words are in another list too: max, maximum, min and minimum among the built-ins,
// ellipse, include, line and polygon among the functions. Their class depends on the order in
// which a reader asks the lists, and removing such a word here does not remove it there. As
// _optional shows, an underscore can begin a word.
const char* const kTrellisKeywords =
    "_optional accuracy addport avg background bisection break brent call case class clr_black "
    "clr_blue clr_cyan clr_dark_blue clr_dark_green clr_dark_red clr_gray clr_green clr_magenta "
    "clr_navy clr_orange clr_pink clr_purple clr_red clr_silver clr_turquoise clr_white "
    "clr_yellow complex continue count crosssection days default derivative diffport dim "
    "dlgname do double electrode electrodepower electrodetemperature electrodevoltage ellipse "
    "else enddate etchant extends extern falsepos fclose find flipportx flipportxy flipporty "
    "fopen for fprintf fselect function getport golden hours if in include int integral last "
    "layout len line mat material max maximum maxvalue min minimum minutes minvalue months "
    "newton period point polygon position powell printf rectangle regressionanalysis return rgb "
    "root runtime setport simplex spc_analysis startdate static steffenson string sum super "
    "switch this time trapezoid value var weeks wexp wfix wfun where while wlin wpar wref years";

// The bend names follow a pattern: two of the letters a, l, o and r, then a 2, then one of the two
// letters left over. Six pairs with two results each make twelve names, such as bendla2o and
// bendla2r. Digits belong to the word, as in atan2 and log10. The word polynom is in the function
// list as well.
const char* const kTrellisBuiltIns =
    "abs acos acosh asin asinh atan atan2 atanh bendla2o bendla2r bendlr2a bendlr2o bendoa2l "
    "bendoa2r bendol2a bendol2r bendor2a bendor2l bendra2l bendra2o besseli besseli0 besseli1 "
    "besselj besselj0 besselj1 besselk besselk0 besselk1 bessely bessely0 bessely1 cos cosh "
    "degree erf erfc exp fac frac gammln gammp gammq hypot im2loss ln log log10 loss2im max "
    "maximum min minimum mod mysql polynom rad random round shift sign sin sinh sqr sqrt tan "
    "tanh trunc";

// Sizes are spelled out one by one, since a list of plain words holds no patterns. The star
// couplers pair nine first numbers (1, 2, 4, 8, 16, 20, 32, 40, 64) with 32, 50, 64, 100, 128,
// 150, 200, 400 and the letter n, which gives 9 x 9 = 81 names; starcoupler8x16 is not among them.
// The order is only roughly alphabetical (ibrantelcross follows inifileset), so a binary search
// over the list as it stands could miss words.
const char* const kTrellisFunctions =
    "addgrid addion addlaserprocess addlayer addmaterial addmultiplet addpumpprocess "
    "addquadraticprocess addstarklevel addtograph alignevg620 anchor arclens arrow "
    "beamendsmoother bend bendcosine bendpolar bends bendsine bep bezierarrow bondwafer bpm "
    "bpm_zone bpm_zone_inbetween calcsteadystateresponse calctemporalresponse cell cellclose "
    "cellopen centerpath centerpathfile centerpathw cif circle clear clearcs clearinfowin "
    "clearstructure cleartv closegroup cmp comb combdrive conditionaladdtograph convert "
    "copycenterpath copycurveupdown cross csadd csattr cscreate csselect curveboundary "
    "curvedcomb curvedcombdrive curvesymmetric curveupdown curveupdownw datetime delay "
    "delelement directionalcoupler directionaldeposit disablemask docelement donut "
    "dualbeamendsmoother editcell ellipse ellipsesliced ellipticallens enablemask etch export "
    "fdtd fdtd_zone_inbetween fieldfilelauncher fieldregion fieldregion_inbetween fieldsaver "
    "fileexit filenew fileopen filesave filesaveas fillmatrix findname findunit foldedspring "
    "forcenextetch gauss gaussfit gausslauncher gaussoverlap gdsii general getaxisvalue "
    "getcalcwindow getholesinslice getimage getpathlength getradius getresponse getstate "
    "getstretching getvalue getvaluearr getvector getwafer gridelement hdr hdrclose hdropen "
    "header hiddenfield hyperboliclens icross imaltese inbetween include indexregion "
    "indexregion_inbetween info inifileget inifileset ibrantelcross isotropicdeposit leftstring "
    "liftoff line link linsolve maltese meander menubarclose menubaropen menuitem menusubclose "
    "menusubmenu menusubopen message midstring mmi_mxn mmi1x10 mmi1x11 mmi1x12 mmi1x13 mmi1x14 "
    "mmi1x15 mmi1x16 mmi1x2 mmi1x3 mmi1x4 mmi1x5 mmi1x6 mmi1x7 mmi1x8 mmi1x9 mmi1xn mmi2x10 "
    "mmi2x11 mmi2x12 mmi2x13 mmi2x14 mmi2x15 mmi2x16 mmi2x2 mmi2x3 mmi2x4 mmi2x5 mmi2x6 mmi2x7 "
    "mmi2x8 mmi2x9 mmi2xn mode1d mode1datx mode1daty mode2d modelauncher modelauncher_linked "
    "modeoverlap modeoverlapseq modesplitter modestripper movepane msk multwithcomplex netlist "
    "offset opengroup option_display option_mode1d option_mode2d overlap pctexit pctinit "
    "pctpoprange pctpushrange pctset pctsetrange pctsettext pctsettitle perturbation "
    "brantelcross plotarrowbezier plotarrowline plotclose plotcloseall plotcreate "
    "plotdatacubecontour plotdatacubeintensity plotdatacubewire plotdatasquarecontour "
    "plotdatasquareintensity plotdatasquarewire plotgraph plotline pointanalysis pointsource "
    "polygon polynom portrelator positiondivider postprocess powerinregion propagate btf quep "
    "query querycount queryid queryname queryxy rangeelement readdb readitem reconstructmesh "
    "rectanglerounded reference region regressionanalysis removematerial report reportoption "
    "resolutiontarget rightstring row saveautotest savecurve savedb saveinfowin saveitem "
    "sb_bend sbbendpolar sbend setaccuracy setaxisunit setaxisvalue setbranchingratio "
    "setfluorescentlifetime setionconcentration setmask setmaterialdisplayproperties "
    "setnonradiativefraction setprocessoptions setresponse setscope setscopecachedata "
    "setstructure setteststructure1 setvalue setvariableunit show showcs showelementtable "
    "showmaterialtable sjunction slicer spc_analysis spc_report spcplot_average spcplot_data "
    "spcplot_distribution spcplot_histogram spcplot_properties spcplot_range "
    "spcplot_standarddeviation spiralsegment spiralsegmentinout spring starbase starcoupler "
    "starcoupler16x100 starcoupler16x128 starcoupler16x150 starcoupler16x200 starcoupler16x32 "
    "starcoupler16x400 starcoupler16x50 starcoupler16x64 starcoupler16xn starcoupler1x100 "
    "starcoupler1x128 starcoupler1x150 starcoupler1x200 starcoupler1x32 starcoupler1x400 "
    "starcoupler1x50 starcoupler1x64 starcoupler1xn starcoupler20x100 starcoupler20x128 "
    "starcoupler20x150 starcoupler20x200 starcoupler20x32 starcoupler20x400 starcoupler20x50 "
    "starcoupler20x64 starcoupler20xn starcoupler2x100 starcoupler2x128 starcoupler2x150 "
    "starcoupler2x200 starcoupler2x32 starcoupler2x400 starcoupler2x50 starcoupler2x64 "
    "starcoupler2xn starcoupler32x100 starcoupler32x128 starcoupler32x150 starcoupler32x200 "
    "starcoupler32x32 starcoupler32x400 starcoupler32x50 starcoupler32x64 starcoupler32xn "
    "starcoupler40x100 starcoupler40x128 starcoupler40x150 starcoupler40x200 starcoupler40x32 "
    "starcoupler40x400 starcoupler40x50 starcoupler40x64 starcoupler40xn starcoupler4x100 "
    "starcoupler4x128 starcoupler4x150 starcoupler4x200 starcoupler4x32 starcoupler4x400 "
    "starcoupler4x50 starcoupler4x64 starcoupler4xn starcoupler64x100 starcoupler64x128 "
    "starcoupler64x150 starcoupler64x200 starcoupler64x32 starcoupler64x400 starcoupler64x50 "
    "starcoupler64x64 starcoupler64xn starcoupler8x100 starcoupler8x128 starcoupler8x150 "
    "starcoupler8x200 starcoupler8x32 starcoupler8x400 starcoupler8x50 starcoupler8x64 "
    "starcoupler8xn starcouplermxn starcouplernx1 starcouplernx16 starcouplernx2 "
    "starcouplernx20 starcouplernx32 starcouplernx4 starcouplernx40 starcouplernx64 "
    "starcouplernx8 startprocesssimulation statbar static_electric_field store straight "
    "straightoffset sysinfo syssetlevel systext tableclose tableopen temperature2d text tohtml "
    "triangle triangle2la triangle3l trianglel2a truncleft truncright varattrcount varattrfind "
    "varattrfindvalue varattrname varattrset varattrvalue varqueryempty vernier view wire "
    "xmlclose xmlopen yblunt yjunction";

// With words this short, whole-word matching matters most: a substring search for c or h would hit
// inside circle and cosh. The words are in lower case, so a reader that minds case does not find
// them written in capitals.
const char* const kTrellisConstants =
    "c e0 ev h hr kb kt me mn mp na phi pi q ry u0";

}  // namespace lom::script_words
