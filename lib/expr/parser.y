/* The Trellis script grammar. Rule actions emit the runner's code while the
   input is read (parser_actions.cpp); semantic values are integers: counts,
   instruction indexes, type codes or the slot of a token's text. */
%code requires {
#include <cstdint>
}
%code {
#include "expr/exprcodes.h"
#include "expr/parser_actions.h"
#include "expr/parser_state.h"
int exlex();
void exerror(const char* message);
using namespace exparser;
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}
%define api.prefix {ex}
%define api.value.type {int32_t}

%token END 0 "end of input"
%token OR 258 "||"
%token AND 259 "&&"
%token GT 260 ">"
%token GE 261 ">="
%token LT 262 "<"
%token LE 263 "<="
%token EQ 264 "=="
%token NE 265 "!="
%token POW 266 "^"
%token INC 267 "++"
%token DEC 268 "--"
%token ADD_ASSIGN 269 "+="
%token SUB_ASSIGN 270 "-="
%token MUL_ASSIGN 271 "*="
%token DIV_ASSIGN 272 "/="
%token SCOPE 273 "::"
%token ARROW 274 "->"
%token NAME 275 OBJECT_NAME 276 MATERIAL_VAR 277 ETCHANT_VAR 278 CLASS_NAME 279 MATERIAL_NAME 280
%token KIND14_NAME 281 LAYOUT_NAME 282 ETCHANT_NAME 283 STD_FUNCTION 284 PHYS_CONSTANT 285 ARG_CHOICE 286
%token MAT_PROPERTY 287 INTEGER 288 REAL 289 STRING 290 COMPLEX 291
%token KW_var 320 "var"
%token KW_extern 321 "extern"
%token KW_static 322 "static"
%token KW_int 323 "int"
%token KW_double 324 "double"
%token KW_complex 325 "complex"
%token KW_string 326 "string"
%token KW_Point 327 "Point"
%token KW_Time 328 "Time"
%token KW_class 329 "class"
%token KW_extends 330 "extends"
%token KW_super 331 "super"
%token KW_this 332 "this"
%token KW_function 333 "function"
%token KW_return 334 "return"
%token KW_layout 335 "layout"
%token KW_material 336 "material"
%token KW_etchant 337 "etchant"
%token KW_crosssection 338 "crosssection"
%token KW_cs 339 "cs"
%token KW__Optional 340 "_Optional"
%token KW_dlgname 341 "dlgname"
%token KW_if 342 "if"
%token KW_else 343 "else"
%token KW_for 344 "for"
%token KW_do 345 "do"
%token KW_while 346 "while"
%token KW_switch 347 "switch"
%token KW_case 348 "case"
%token KW_default 349 "default"
%token KW_break 350 "break"
%token KW_continue 351 "continue"
%token KW_printf 352 "printf"
%token KW_fopen 353 "fopen"
%token KW_fclose 354 "fclose"
%token KW_fprintf 355 "fprintf"
%token KW_fselect 356 "fselect"
%token KW_runtime 357 "runtime"
%token KW_len 358 "len"
%token KW_dim 359 "dim"
%token KW_integral 360 "integral"
%token KW_Accuracy 361 "Accuracy"
%token KW_derivative 362 "derivative"
%token KW_in 363 "in"
%token KW_root 364 "root"
%token KW_minimum 365 "minimum"
%token KW_maximum 366 "maximum"
%token KW_find 367 "find"
%token KW_position 368 "position"
%token KW_Brent 369 "Brent"
%token KW_Golden 370 "Golden"
%token KW_Simplex 371 "Simplex"
%token KW_Powell 372 "Powell"
%token KW_Newton 373 "Newton"
%token KW_BiSection 374 "BiSection"
%token KW_FalsePos 375 "FalsePos"
%token KW_Steffenson 376 "Steffenson"
%token KW_RegressionAnalysis 377 "RegressionAnalysis"
%token KW_SPC_Analysis 378 "SPC_Analysis"
%token KW_physics 379 "physics"
%token KW_Min 380 "Min"
%token KW_Max 381 "Max"
%token KW_Avg 382 "Avg"
%token KW_Sum 383 "Sum"
%token KW_Value 384 "Value"
%token KW_Count 385 "Count"
%token KW_Where 386 "Where"
%token KW_StartDate 387 "StartDate"
%token KW_EndDate 388 "EndDate"
%token KW_Period 389 "Period"
%token KW_years 390 "years"
%token KW_months 391 "months"
%token KW_weeks 392 "weeks"
%token KW_days 393 "days"
%token KW_hours 394 "hours"
%token KW_minutes 395 "minutes"
%token KW_MinValue 396 "MinValue"
%token KW_MaxValue 397 "MaxValue"
%token KW_rectangle 398 "rectangle"
%token KW_trapezoid 399 "trapezoid"
%token KW_ellipse 400 "ellipse"
%token KW_polygon 401 "polygon"
%token KW_line 402 "line"
%token KW_call 403 "call"
%token KW_background 404 "background"
%token KW_Electrode 405 "Electrode"
%token KW_ElectrodeVoltage 406 "ElectrodeVoltage"
%token KW_ElectrodePower 407 "ElectrodePower"
%token KW_ElectrodeTemperature 408 "ElectrodeTemperature"
%token KW_ml 409 "ml"
%token KW_wfix 410 "wfix"
%token KW_wlin 411 "wlin"
%token KW_wpar 412 "wpar"
%token KW_wexp 413 "wexp"
%token KW_wfun 414 "wfun"
%token KW_wref 415 "wref"
%token KW_setPort 416 "setPort"
%token KW_getPort 417 "getPort"
%token KW_addPort 418 "addPort"
%token KW_diffPort 419 "diffPort"
%token KW_flipPortX 420 "flipPortX"
%token KW_flipPortY 421 "flipPortY"
%token KW_flipPortXY 422 "flipPortXY"
%token KW_last 423 "last"
%token KW_sim 424 "sim"
%token KW_mask 425 "mask"
%token KW_gen 426 "gen"
%token KW_cssim 427 "cssim"
%token KW_res 428 "res"
%token KW_dsp 429 "dsp"
%token KW_sys 430 "sys"
%token KW_num 431 "num"
%token KW_CoreDB 432 "CoreDB"
%token KW_mat 433 "mat"
%token KW_RGB 434 "RGB"
%token KW_clr_white 435 "clr_white"
%token KW_clr_yellow 436 "clr_yellow"
%token KW_clr_orange 437 "clr_orange"
%token KW_clr_red 438 "clr_red"
%token KW_clr_dark_red 439 "clr_dark_red"
%token KW_clr_green 440 "clr_green"
%token KW_clr_dark_green 441 "clr_dark_green"
%token KW_clr_cyan 442 "clr_cyan"
%token KW_clr_blue 443 "clr_blue"
%token KW_clr_dark_blue 444 "clr_dark_blue"
%token KW_clr_navy 445 "clr_navy"
%token KW_clr_magenta 446 "clr_magenta"
%token KW_clr_pink 447 "clr_pink"
%token KW_clr_purple 448 "clr_purple"
%token KW_clr_turquoise 449 "clr_turquoise"
%token KW_clr_silver 450 "clr_silver"
%token KW_clr_gray 451 "clr_gray"
%token KW_clr_black 452 "clr_black"

%expect 19
%start script

%%

script: item_list | %empty ;
item_list: item | item_list item ;
item: statement | definition | error { errorItem(); } ;
definition: declaration ';' | class_definition | cs_statement | crosssection_definition | material_definition
          | material_declaration ';' ;

/* materials: property code and nested materials */
material_definition:
    "material" material_header material_open material_end { materialEnd(); $$ = $2; }
  ;
material_header:
    %empty                                        { $$ = materialBegin(-1); materialSignature(); }
  | NAME { $$ = materialBegin($1); } parameter_part { materialSignature(); $$ = $2; }
  ;
material_open:
    '{'
  | "extends" MATERIAL_NAME '(' { $$ = constructorOpen($2); } opt_expression_list ')' '{'
      { constructorCall($5); materialBase($4); }
  ;
material_end: '}' | material_items '}' ;
material_items: material_item | material_items material_item ;
material_item:
    MAT_PROPERTY '(' { propertyBegin($1); } property_parameters ')' '{' { propertyBodyOpen(); } body_end
      { propertyEnd($8 != 0); }
  | item
  ;
property_parameters: %empty | property_parameter_list ;
property_parameter_list: property_parameter | property_parameter_list ',' property_parameter ;
property_parameter: parameter_head { propertyParameter(); } ;
material_use:
    MATERIAL_NAME '(' { materialConstructorOpen($1); } opt_expression_list ')' { $$ = materialUse($1, $4); }
  | material_definition                          { $$ = materialUseDefined($1); }
  | MATERIAL_VAR                                 { $$ = materialVariableUse($1); }
  ;
/* material variables: a name bound to a material made at run time */
material_declaration:
    material_made NAME                           { materialVariableDeclare($1, $2); }
  | material_made MATERIAL_VAR                   { materialVariableRedeclared($2); }
  ;
material_made:
    MATERIAL_NAME '(' { materialConstructorOpen($1); } opt_expression_list ')' { $$ = materialUse($1, $4); }
  ;

/* classes */
class_definition:
    "class" NAME { $$ = classBegin($2); } parameter_part { classParameters(); } class_open { classOpen($3, $6); }
      body_end { classEnd($3); }
  ;
parameter_part: %empty | '(' opt_parameter_list ')' ;
class_open: '{' { $$ = 0; } | "extends" constructor_call '{' { $$ = $2; } ;
constructor_call: CLASS_NAME '(' { $$ = constructorOpen($1); } opt_expression_list ')' { constructorCall($4); $$ = $3; } ;

statement:
    expression_list ';'           { expressionStatement($1); }
  | function_definition
  | for_statement
  | do_statement
  | if_statement
  | "switch"
  | return_statement
  | block
  | "continue" ';'                { loopJump(false); }
  | "break" ';'                   { loopJump(true); }
  | object_assignment ';'
  | etchant_declaration ';'
  | ';'
  ;
object_assignment:
    OBJECT_NAME '=' OBJECT_NAME                   { objectAssign($1, $3, 0); }
  | OBJECT_NAME '=' constructor_call              { objectAssign($1, -1, $3); }
  | OBJECT_NAME '=' object_head dimension_list    { objectElementAssign(objectNumber($1), 0, $3, $4, 0); }
  | object_head dimension_list '=' OBJECT_NAME    { objectElementAssign($1, $2, objectNumber($4), 0, 0); }
  | object_head dimension_list '=' object_head dimension_list { objectElementAssign($1, $2, $4, $5, 0); }
  | object_head dimension_list '=' constructor_call { objectElementAssign($1, $2, -1, 0, $4); }
  | MATERIAL_VAR '=' material_use                 { materialVariableAssign($1); }
  ;
object_head: OBJECT_NAME '[' { $$ = objectNumber($1); } ;

/* declarations */
declaration: storage_class type { declarationType($2); } declarator_list { declarationEnd(); }
           | element_statement NAME { elementName($2); } ;
storage_class: %empty { storageClass(1); } | "extern" { storageClass(0); } | "static" { storageClass(2); } ;
type: "var" { $$ = 0; } | "int" { $$ = 1; } | "double" { $$ = 2; } | "complex" { $$ = 3; }
    | "string" { $$ = 6; } | "Point" { $$ = 4; } | "Time" { $$ = 7; }
    | constructor_call { state().objectClass = $1; $$ = 13; } ;
declarator_list: declarator ',' declarator_list | declarator ;
declarator:
    declared_name                                 { declarePlain(); }
  | OBJECT_NAME                                   { objectRedeclared(); }
  | declared_name '=' expression                  { declareAssigned(); }
  | array_head dimension_list                     { declareArray($2, 0, true); declaratorEnd(); }
  | array_head dimension_list '=' '{' { declareArray($2, 0, true); } expression_list '}' { declareArrayList($6); }
  | array_head open_dimensions                    { declareArray($2 / 100, $2 % 100, false); declaratorEnd(); }
  | array_head dimension_list '=' { declareArray($2, 0, true); } expression { declareArrayValue(true); }
  | array_head open_dimensions '=' { declareArray($2 / 100, $2 % 100, false); } expression { declareArrayValue(false); }
  ;
array_head: declared_name '[' ;
declared_name: NAME { $$ = declareName($1); } ;
dimension_list: expression ']' { $$ = 1; } | expression ']' '[' dimension_list { $$ = $4 + 1; } ;
open_dimensions: ']' { $$ = 100; } | ']' '[' open_dimensions { $$ = $3 + 100; }
               | ']' '[' "_Optional" open_dimensions { $$ = $4 + 101; } ;

/* blocks and control flow */
block: '{' '}' | '{' { blockOpen(); } item_list '}' { blockClose(); } ;
return_statement: "return" ';' { returnStatement(0); } | "return" expression ';' { returnStatement(1); } ;
if_statement: "if" '(' expression ')' { openJump(exprCode::jumpFalse); } statement else_part ;
else_part:
    %empty                       { patchPopped(); }
  | "else" { ifElse(); } statement { patchPopped(); }
  ;
for_statement:
    "for" '(' for_init ';' { forCondition(); } expression ';' { forStep(0); } opt_expression_list ')'
      { forStep($9 + 1); } statement { forEnd($3 != 0); }
  ;
for_init: type { forInitOpen(); declarationType($1); } declarator_list { $$ = 1; }
        | opt_expression_list { expressionStatement($1); $$ = 0; } ;
do_statement: "do" { doOpen(); } block "while" '(' expression ')' { doEnd(); } ;

/* functions and layouts */
function_definition:
    "function" NAME { functionBegin($2, 11); } '(' opt_parameter_list ')' dialog_part '{' { bodyOpen(false); }
      body_end { bodyClose($7, $10); }
  | "layout" layout_name { functionBegin($2, 15); } '(' opt_parameter_list ')' dialog_part '{' { bodyOpen(true); }
      body_end { bodyClose($7, $10); }
  ;
layout_name: NAME | LAYOUT_NAME ;
body_end: '}' { $$ = 1; } | item_list '}' { $$ = 0; } ;
dialog_part: %empty { $$ = -1; } | "dlgname" dialog_name { $$ = $2; } ;
dialog_name: STRING { $$ = dialogName($1); } | NAME { $$ = dialogName($1); } ;
opt_parameter_list: %empty | parameter_list ;
parameter_list: parameter ',' parameter_list | parameter ;
parameter:
    parameter_head parameter_dimensions           { parameterEnd($2, false); }
  | parameter_head '=' { parameterDefaultOpen(); } expression { parameterEnd(0, true); }
  ;
parameter_head: type NAME { parameterHead($2, $1); } | NAME { parameterHead($1, 0); } ;
parameter_dimensions: %empty { $$ = 0; } | '[' ']' parameter_dimensions { $$ = $3 + 1; }
                    | '[' "_Optional" ']' parameter_dimensions { $$ = $4 + 1; } ;

/* expressions */
opt_expression_list: %empty { $$ = 0; } | expression_list ;
expression_list: expression { $$ = 1; } | expression_list ',' expression { $$ = $1 + 1; } ;
expression:
    logical_expression
  | element_statement
  | logical_expression '?' { openJump(exprCode::jumpFalse); } expression ':' { conditionalElse(); } expression { conditionalEnd(); }
  ;
logical_expression: comparison | comparison logical_operator logical_expression { emitOp($2); } ;
logical_operator: "&&" { $$ = exprCode::logicAnd; } | "||" { $$ = exprCode::logicOr; } ;
comparison: sum | sum comparison_operator comparison { emitOp($2); } ;
comparison_operator: ">" { $$ = exprCode::greater; } | "<" { $$ = exprCode::less; }
                   | ">=" { $$ = exprCode::greaterEqual; } | "<=" { $$ = exprCode::lessEqual; }
                   | "==" { $$ = exprCode::equal; } | "!=" { $$ = exprCode::notEqual; } ;
sum: product | sum sign product { if ($2 != 0) emitOp($2); } ;
product: power | product product_operator power { emitOp($2); } ;
sign: '+' { $$ = exprCode::add; } | '-' { $$ = exprCode::subtract; } ;
product_operator: '*' { $$ = exprCode::multiply; } | '/' { $$ = exprCode::divide; } ;
power: unary | unary "^" unary { emitOp(exprCode::power); } ;
unary:
    variable_reference                            { variableAccess($1, 0); }
  | variable_reference '=' expression             { variableAccess($1, 1); }
  | variable_reference '=' '{' expression_list '}' { listAssignment($4); }
  | variable_reference compound_operator expression { variableAccess($1, $2); }
  | variable_reference step_operator              { variableAccess($1, $2 + 2); }
  | step_operator variable_reference              { variableAccess($2, $1); }
  | constant
  | '!' unary                                     { emitOp(exprCode::logicNot); }
  | sign unary                                    { if ($1 == exprCode::subtract) emitOp(exprCode::negate); }
  | STRING                                        { stringLiteral($1); }
  | '(' expression_list ')'                       { $$ = $2; }
  | NAME '(' { callOpen($1); } opt_expression_list ')' { callClose($4, 0); }
  | "super" super_chain NAME '(' { callOpen($3); } opt_expression_list ')' { callClose($6, $2 + 1); }
  | "this" '.' NAME '(' { callOpen($3); } opt_expression_list ')' { callClose($6, 1); }
  | OBJECT_NAME '.' { memberOpen($1); } NAME '(' { memberCallOpen($4); } opt_expression_list ')'
      { memberCallClose($7); }
  | object_head dimension_list '.' { memberElementOpen($1, $2); }
      NAME '(' { memberCallOpen($5); } opt_expression_list ')' { memberElementCallClose($8); }
  | data_function
  | STD_FUNCTION '(' std_arguments ')'            { stdCallClose($3); }
  | extremum_word '(' opt_argument_list ')'       { stdCallClose($3); }
  | "physics" "::" PHYS_CONSTANT                  { physicsConstant($3); }
  | '[' expression ',' expression ']'             { emitOp(exprCode::makePoint); }
  | numeric_operation
  | builtin_call
  | "fopen" '(' expression_list ')'               { emitWith(exprCode::fileOpen, $3); }
  | output_call
  | port_query
  | element_call
  | "addPort" '(' ')'                             { newPortNode(); }
  | MATERIAL_NAME '.' MAT_PROPERTY '(' opt_expression_list ')' { propertyQuery($1, $3, $5); }
  | MATERIAL_VAR '.' MAT_PROPERTY '(' opt_expression_list ')' { variablePropertyQuery($1, $3, $5); }
  | ml_prefix "addPort" '(' ')'                   { newPortNode(); }
  ;
output_call:
    "printf" '(' expression_list ')'              { emitWith(exprCode::print, $3); }
  | "fclose" '(' expression ')'                   { emitWith(exprCode::fileClose, 0); }
  | "fprintf" '(' expression ',' expression_list ')' { emitWith(exprCode::filePrint, $5); }
  | "fselect" '(' expression ')'                  { emitWith(exprCode::fileSelect, 0); }
  | "runtime" '(' opt_expression_list ')'         { emitWith(exprCode::runtimeError, $3); }
  ;
super_chain: '.' { $$ = 1; } | '.' "super" super_chain { $$ = $3 + 1; } ;
step_operator: "++" { $$ = 2; } | "--" { $$ = 3; } ;
compound_operator: "+=" { $$ = 6; } | "-=" { $$ = 7; } | "*=" { $$ = 8; } | "/=" { $$ = 9; } ;
constant:
    INTEGER                                       { intLiteral($1); }
  | REAL                                          { realLiteral($1); }
  | COMPLEX                                       { complexLiteral($1); }
  | ARG_CHOICE                                    { choiceLiteral(); }
  | '@' date_literal
  ;
date_literal: date_number '-' date_number '-' date_number time_part { dateLiteralEnd($6 != 0); } ;
date_number: INTEGER { dateNumber($1); } ;
time_part: %empty { $$ = 0; } | date_number ':' date_number ':' date_number { $$ = 1; } ;
extremum_word: "minimum" { extremumOpen(exprCode::mathMin); } | "maximum" { extremumOpen(exprCode::mathMax); } ;
opt_argument_list: %empty { $$ = 0; } | std_argument_list ;
variable_reference: NAME { nameReference($1); } selector_list { $$ = $3; }
                  | scope_word { $$ = 0; } ;
scope_word: "this" { wordReference("this"); } | "sim" { wordReference("sim"); } | "mask" { wordReference("mask"); }
          | "gen" { wordReference("gen"); } | "cssim" { wordReference("cssim"); } | "res" { wordReference("res"); }
          | "dsp" { wordReference("dsp"); } | "sys" { wordReference("sys"); } | "num" { wordReference("num"); }
          | "mat" { wordReference("mat"); } ;
selector_list: %empty { $$ = 0; } | '[' index ']' selector_list { $$ = $4 + 1; } | '.' member_path { $$ = 0; } ;
index:
    '{' expression_list '}'                       { indexList($2); }
  | '{' '#' { rangeIndexOpen(); } range "->" expression_list '#' expression '}' { rangeIndexRefused(); }
  | expression                                    { indexList(1); }
  ;
member_path: member_element | member_element '.' member_path ;
member_element: NAME { memberAttribute($1); } | member_word
              | '{' { aggregateAttribute(); } aggregate_list '}' { aggregateKey(-1); }
              | type_member { memberAttribute($1); } ;
/* an attribute whose name is also that of a type or a material property */
type_member: MAT_PROPERTY | MATERIAL_NAME | LAYOUT_NAME | CLASS_NAME | KIND14_NAME ;
member_word: "this" { memberWordAttribute("this"); } | "sim" { memberWordAttribute("sim"); }
           | "mask" { memberWordAttribute("mask"); } | "gen" { memberWordAttribute("gen"); }
           | "cssim" { memberWordAttribute("cssim"); } | "res" { memberWordAttribute("res"); }
           | "dsp" { memberWordAttribute("dsp"); } | "sys" { memberWordAttribute("sys"); }
           | "num" { memberWordAttribute("num"); } | "mat" { memberWordAttribute("mat"); } ;
aggregate_list: aggregate | aggregate ',' aggregate_list ;
aggregate: "Avg" { aggregateKey(0); } | "Min" { aggregateKey(1); } | "Max" { aggregateKey(2); }
         | "Count" { aggregateKey(3); } | "Sum" { aggregateKey(4); } ;
data_function:
    "len" '(' NAME ')'                            { dataFunction($3, 10, 0); }
  | "len" '(' NAME ',' expression ')'             { dataFunction($3, 11, 0); }
  | "dim" '(' NAME ')'                            { dataFunction($3, 12, 0); }
  | "RegressionAnalysis" '(' NAME ')'             { dataFunction($3, 13, 0); }
  | "RegressionAnalysis" '(' NAME ',' analysis_arguments ')' { dataFunction($3, 13, $5); }
  | "SPC_Analysis" '(' NAME ')'                   { dataFunction($3, 14, 0); }
  | "SPC_Analysis" '(' NAME ',' analysis_arguments ')' { dataFunction($3, 14, $5); }
  ;
analysis_arguments: opt_expression { $$ = 1; } | analysis_arguments ',' opt_expression { $$ = $1 + 1; } ;
opt_expression: %empty { emitWith(exprCode::pushEmpty, 0); } | expression ;

/* integral, derivative and find: the expression runs as a subroutine */
numeric_operation:
    "integral" '(' { numericOpen(true); } range integral_accuracy "->" { numericBody(); } expression ')'
      { numericExpressionEnd(); } item { numericEnd(exprCode::integral); }
  | "derivative" '(' { numericOpen(false); } NAME '=' { rangeVariable($4); } expression "->" { numericBody(); }
      expression ')' { numericExpressionEnd(); } item { numericEnd(exprCode::derivative); }
  | "find" '(' { numericOpen(true); } range_list find_accuracy { numericBody(); } find_position find_method
      expression ')' { numericExpressionEnd(); } item { numericFind($7, $8, $4); }
  ;
range_list: range { $$ = 1; } | range_list ',' range { $$ = $1 + 1; } ;
range:
    NAME "in" { rangeVariable($1); } '[' expression ',' expression ']'
  | NAME '[' { $$ = elementRangeOpen($1); } expression ']' "in" { elementRangeSized($3); } '[' expression ',' expression ']'
  ;
integral_accuracy: %empty { accuracyDefault(1e-15); } | "Accuracy" '(' expression ')' ;
find_accuracy:
    %empty                                        { accuracyDefault(1e-8); }
  | "Accuracy" '(' expression ')'
  | "Accuracy" '(' expression ',' expression ')'  { emitWith(exprCode::arrayIndex, 2); }
  ;
find_position: %empty { $$ = 0; } | "position" { $$ = 1; } ;
find_method:
    "root" { $$ = 0; } | "minimum" { $$ = 1; } | "maximum" { $$ = 2; }
  | "minimum" "Brent" { $$ = 1; } | "maximum" "Brent" { $$ = 2; }
  | "minimum" "Golden" { $$ = 3; } | "maximum" "Golden" { $$ = 4; }
  | "minimum" "Simplex" { $$ = 5; } | "maximum" "Simplex" { $$ = 6; }
  | "minimum" "Powell" { $$ = 7; } | "maximum" "Powell" { $$ = 8; }
  | "minimum" "Brent" "Powell" { $$ = 7; } | "maximum" "Brent" "Powell" { $$ = 8; }
  | "minimum" "Golden" "Powell" { $$ = 9; } | "maximum" "Golden" "Powell" { $$ = 10; }
  | "root" "Brent" { $$ = 0; } | "root" "Newton" { $$ = 11; } | "root" "BiSection" { $$ = 12; }
  | "root" "FalsePos" { $$ = 13; } | "root" "Steffenson" { $$ = 14; }
  ;

/* built-in calls */
builtin_call: builtin_namespace "::" builtin_name '(' builtin_arguments ')' { builtinClose(); } ;
builtin_name:
    NAME                     { builtinOpen(state().pendingGroup, text($1).c_str()); }
  | "RegressionAnalysis"     { builtinOpen(state().pendingGroup, "RegressionAnalysis"); }
  | "SPC_Analysis"           { builtinOpen(state().pendingGroup, "SPC_Analysis"); }
  ;
builtin_namespace: "mask" { state().pendingGroup = 1; } | "sim" { state().pendingGroup = 2; }
                 | "cssim" { state().pendingGroup = 3; } | "gen" { state().pendingGroup = 4; }
                 | "res" { state().pendingGroup = 5; } | "dsp" { state().pendingGroup = 6; }
                 | "sys" { state().pendingGroup = 7; } | "CoreDB" { state().pendingGroup = 8; }
                 | "num" { state().pendingGroup = 9; } | "mat" { state().pendingGroup = 10; } ;
builtin_arguments: opt_argument | opt_argument ',' builtin_arguments ;
opt_argument: %empty { emptyArgument(); } | argument ;
std_arguments: %empty { $$ = 0; } | std_argument_list ;
std_argument_list: argument { $$ = 1; } | argument ',' std_argument_list { $$ = $3 + 1; } ;
argument:
    expression                                    { argumentSeen(3, 0); }
  | '&' NAME                                      { referenceArgument($2); }
  | '&' "this"                                    { referenceThisArgument(); }
  | '{' NAME "->" { functionArgumentOpen($2); } expression_list '}' { functionArgumentClose($5); }
  | '{' opt_expression_list '}'                   { indexList($2); argumentSeen(4, $2); }
  | "RGB" '(' expression ',' expression ',' expression ')' { argumentSeen(7, 0); emitWith(exprCode::arrayIndex, 3); }
  | colour_word                                   { colourWord($1); }
  | where_clause                                  { argumentSeen(12, 0); }
  | width_function
  | ETCHANT_NAME                                  { etchantArgument($1); }
  | MATERIAL_NAME                                 { materialArgument($1); }
  | material_use                                  { materialUseArgument($1); }
  ;
/* where clauses: the selection of values an argument asks for; its token's
   value is the text of the identifier read before it, the selection's name */
where_clause: "Where" { whereOpen($1); } condition_list { whereClose($3); } ;
condition_list: condition { $$ = 1; } | condition '&' condition_list { $$ = $3 + 1; } ;
condition:
    "StartDate" '=' date_literal                  { whereKey(1); }
  | "EndDate" '=' date_literal                    { whereKey(2); }
  | "Period" '=' expression period_unit           { whereKey($4); }
  | "MinValue" '=' expression                     { whereKey(0x10000); }
  | "MaxValue" '=' expression                     { whereKey(0x20000); }
  | "Value" '=' expression                        { whereKey(0x40000); }
  ;
period_unit: "years" { $$ = 16; } | "months" { $$ = 32; } | "weeks" { $$ = 64; } | "days" { $$ = 128; }
           | "hours" { $$ = 256; } | "minutes" { $$ = 512; } ;
colour_word: "clr_white" { $$ = 0; } | "clr_red" { $$ = 1; } | "clr_green" { $$ = 2; } | "clr_blue" { $$ = 3; }
           | "clr_yellow" { $$ = 4; } | "clr_purple" { $$ = 5; } | "clr_cyan" { $$ = 6; }
           | "clr_magenta" { $$ = 7; } | "clr_orange" { $$ = 8; } | "clr_turquoise" { $$ = 9; }
           | "clr_dark_red" { $$ = 10; } | "clr_dark_green" { $$ = 11; } | "clr_dark_blue" { $$ = 12; }
           | "clr_navy" { $$ = 13; } | "clr_pink" { $$ = 14; } | "clr_silver" { $$ = 15; }
           | "clr_gray" { $$ = 16; } | "clr_black" { $$ = 17; } ;

/* element statements: placements of library elements and layouts, ports */
ml_prefix: "ml" "::" ;
element_statement:
    ml_prefix NAME '(' { $$ = elementOpen($2); } port_list ':' { elementArguments(); } builtin_arguments ')'
      { elementPlace($4); }
  | ml_prefix element_call
  | ml_prefix "setPort" '(' expression ':' { setPortsOpen(); } port_list ')' { setPortsClose(); }
  ;
element_call:
    LAYOUT_NAME '(' { layoutOpen($1); } port_list ':' { layoutPorts(); } opt_expression_list ')' { layoutClose($7); }
  ;
port_query:
    ml_prefix "getPort" '(' expression '@' query_name ')' { portQuery($6); }
  | ml_prefix "diffPort" '(' expression '@' query_name ',' expression '@' query_name ')'
      { portDifference($6, $10); }
  ;
query_name: NAME { $$ = portQueryName($1); } | "in" { $$ = portQueryWord("in"); } ;
port_list: %empty | port_specs ;
port_specs: port_spec | port_specs ',' port_spec ;
port_spec:
    "last" opt_offset                             { portLast(); }
  | port_target port_position                     { portPlain($1, $2); }
  | port_target expression '@' port_source opt_offset { portConnected($1, $4); }
  | port_name '=' expression opt_offset           { portValued($1); }
  ;
port_name: NAME { $$ = portName($1); } | "in" { $$ = portNameWord("in"); } ;
port_target:
    port_name "->"                                { $$ = $1; }
  | STRING "->"                                   { $$ = portTargetText($1); }
  | STRING '+' { portTargetText($1); } expression "->" { portJoinText(); $$ = 1; }
  ;
port_source:
    port_name                                     { portFlip(0); $$ = $1; }
  | STRING '+' { portTargetText($1); } expression { portJoinText(); portFlip(0); $$ = 1; }
  | "addPort" '(' expression ',' expression ')'   { portFlip(0); $$ = -1; }
  | "flipPortX" '(' port_name ')'                 { portFlip(1); $$ = $3; }
  | "flipPortY" '(' port_name ')'                 { portFlip(2); $$ = $3; }
  | "flipPortXY" '(' port_name ')'                { portFlip(3); $$ = $3; }
  ;
port_position:
    opt_offset                                    { $$ = 0; }
  | "flipPortX" '(' opt_offset ')'                { $$ = 1; }
  | "flipPortY" '(' opt_offset ')'                { $$ = 2; }
  | "flipPortXY" '(' opt_offset ')'               { $$ = 3; }
  ;
opt_offset:
    %empty                                        { offsetNone(); }
  | '[' expression offset_rest                    { offsetEnd($3, 1); }
  | sign '[' expression offset_rest               { offsetEnd($4, $1 == exprCode::subtract ? -1 : 1); }
  ;
offset_rest: ']' { $$ = 1; } | ',' expression offset_angle { $$ = $3 + 1; } ;
offset_angle: ']' { $$ = 1; } | ',' expression ']' { $$ = 2; } ;
width_function:
    "wfix" '(' expression ')'                     { widthArgument(exprCode::widthFix); }
  | "wlin" '(' expression ',' expression ')'      { widthArgument(exprCode::widthLin); }
  | "wpar" '(' expression ',' expression ')'      { widthArgument(exprCode::widthPar); }
  | "wexp" '(' expression ',' expression ',' expression ')' { widthArgument(exprCode::widthExp); }
  | "wref" '(' expression ')'                     { widthArgument(exprCode::widthRef); }
  | "wfun" '{' NAME "->" { widthFunctionOpen($3); } expression_list '}' { widthFunctionClose($6); }
  ;

/* cross sections */
crosssection_definition:
    "crosssection" NAME { crossSectionFunctionBegin($2); } cs_parameters '{' { crossSectionBodyOpen(); }
      body_end { crossSectionBodyClose($7 != 0); }
  ;
cs_parameters: %empty | '(' opt_parameter_list ')' ;
cs_prefix: "cs" "::" { crossSectionPrefix(); } ;
cs_statement:
    "cs" "::" "call" cs_call_position NAME '(' { crossSectionCallOpen($5); } opt_expression_list ')' ';'
      { crossSectionCallClose($8, $4 != 0); }
  | cs_prefix "line" '(' cs_material ':' expression ')' { crossSectionShape(exprCode::csLine, 0, $4); } cs_end
  | cs_prefix "rectangle" '(' cs_material ':' expression ',' expression ')' { crossSectionShape(exprCode::csRect, 0, $4); }
      cs_end
  | cs_prefix "trapezoid" '(' cs_material ':' expression ',' expression ',' expression ')'
      { crossSectionShape(exprCode::csTrap, 0, $4); } cs_end
  | cs_prefix "ellipse" '(' cs_material ':' expression ',' expression ')' { crossSectionShape(exprCode::csEllipse, 0, $4); }
      cs_end
  | cs_prefix "polygon" '(' cs_material ':' point_list ')' { crossSectionShape(exprCode::csPolygon, $6, $4); } cs_end
  | cs_prefix "background" '(' material_use ')' ';' { emitWith(exprCode::csBackground, 0); expressionStatement(1); }
  | "cs" "::" "Electrode" '(' expression ':' electrode_kind ')' { electrodeOpen(); } declared_name
      opt_initial_value ';' { electrodeEnd($7, $11 != 0); }
  ;
cs_call_position:
    %empty                                        { $$ = 0; }
  | '(' expression ')'                            { offsetEnd(1, 0); $$ = 1; }
  | '(' expression ',' expression ')'             { offsetEnd(2, 0); $$ = 1; }
  | '(' expression ',' expression ',' expression ')' { offsetEnd(3, 0); $$ = 1; }
  ;
cs_material:
    %empty                                        { crossSectionNoPosition(); $$ = -1; }
  | NAME "->" { $$ = crossSectionPointName($1); } expression { $$ = $3; }
  | material_use                                  { crossSectionNoPosition(); $$ = -1; }
  | material_use NAME "->" { $$ = crossSectionPointName($2); } expression { $$ = $4; }
  ;
cs_end: ';' { crossSectionEnd(-1); } | NAME ';' { crossSectionEnd($1); } ;
point_list: point { $$ = 1; } | point_list ',' point { $$ = $1 + 1; } ;
point: '[' expression ',' expression ']' ;
electrode_kind: "ElectrodeVoltage" { $$ = 0; } | "ElectrodePower" { $$ = 1; } | "ElectrodeTemperature" { $$ = 2; } ;
opt_initial_value: %empty { $$ = 0; } | '=' expression { $$ = 1; } ;

/* etchants */
etchant_declaration: "etchant" etchant_list ;
etchant_list: NAME { etchantDeclare($1); } | etchant_list ',' NAME { etchantDeclare($3); } ;
%%
