% The shape commands without an editor: each call below must fail with its message (Octave
% puts the command's name in front). Run as: octave-cli commands_test.m MEXFOLDER
folder = argv(){1};
lastwarn('');
state = warning('query', 'Octave:shadowed-function');
warning('off', 'Octave:shadowed-function');
addpath(folder);
warning(state.state, 'Octave:shadowed-function');
assert(strcmp(which('text'), fullfile(folder, 'text.mex')), 'text.mex must shadow text');
[~, id] = lastwarn();
assert(!strcmp(id, 'Octave:shadowed-function'), 'the shadowing must not be warned about');

layers = struct('index', {0, 5, 300}, 'name', {'Metal', 'Poly', 'Far'});
good = struct('datasize', 1024, 'layer', 0, 'layers', layers);
m = [1 0 0; 0 1 0];
connect = ['polygon: Error: Unable to connect to Lomira: the shared memory of the run is not there.' ...
           ' The shape commands work only in the script of a MATLAB script object while Lomira runs it.'];
invalid = ['polygon: Error: Invalid Lomira structure: Lomira must stay the struct that Lomira made' ...
           ' (fields datasize, layer and layers)'];
cases = {
  'polygon([0 0;1 0])', 'polygon: Polygon nodes must have 2 columns and at least 3 rows.'
  'polygon([0 0 0;1 0 0;1 1 1])', 'polygon: Polygon nodes must have 2 columns and at least 3 rows.'
  'polygon(int32([0 0;1 0;1 1]))', 'polygon: Polygon nodes must be a real double matrix.'
  'polygon()', 'polygon: Polygon: 1 input variable required - nodes'
  '[a,b] = polygon([0 0;1 0;1 1])', 'polygon: Polygon: Too many output arguments'
  '[a,b] = polygon()', 'polygon: Polygon: 1 input variable required - nodes'
  'polygon([0 0;1 0;1 1])', connect
  'polygon([0 0;1 0;3e6 1])', 'polygon: Polygon nodes out of range.'
  'wire(-1, 2, [0 0;1 1])', 'wire: Wire style must be 0, 1 or 2.'
  'wire(-0.4, 2, [0 0;1 1])', 'wire: Wire style must be 0, 1 or 2.'
  'wire(2.6, 2, [0 0;1 1])', 'wire: Wire style must be 0, 1 or 2.'
  'wire(NaN, 2, [0 0;1 1])', 'wire: Wire style must be 0, 1 or 2.'
  'wire(0, -2, [0 0;1 1])', 'wire: Wire width must lie between 0 and 268435.455.'
  'wire(0, 268436, [0 0;1 1])', 'wire: Wire width must lie between 0 and 268435.455.'
  'wire(0, 1i, [0 0;1 1])', 'wire: Wire width must be a noncomplex scalar double.'
  'wire(0, 2, [0 0])', 'wire: Wire nodes must have 2 columns and at least 2 rows.'
  'wire(0, 2, [0 0;1 1])', ['wire' connect(8:end)]
  'text(5, m)', 'text: Text must be a string'
  'text([''ab'';''cd''], m)', 'text: Text must be a row vector'
  'text(''a'', [1 0 0 0])', 'text: Transformation matrix must have 3 columns and 2 or 3 rows.'
  'text(''a'', [1 0 0;0 1 0;0 0 1.0000001])', 'text: Last row in transformation matrix must be [0 0 1]'
  'text(''a'', [1 0 Inf;0 1 0])', 'text: Transformation matrix must hold finite numbers.'
  'text(''a'')', 'text: Text: 2 input variables required - text, matrix '
  'box(0, 0, -1, 1, 0)', 'box: Box: width and height must not be negative.'
  'box(0, 0, 1, 1e7, 0)', 'box: Box: variables out of range.'
  'box(0, 0, 1, 1, ''a'')', 'box: Box: variables must be noncomplex scalar doubles.'
  'box(0, 0, 1, 1)', 'box: Box: 5 input variables required - xc, yc, w, h, angle'
  'ring(0, 0, -1, 1)', 'ring: Ring: radius and width must not be negative.'
  'ring(0, 0, 1, -1)', 'ring: Ring: radius and width must not be negative.'
  'ring(0, 0, [1 2], 1)', 'ring: Ring: coordinates must be a noncomplex scalar doubles.'
  'symbol(''s'', [1 0 0;0 1 0;0 1 1])', 'symbol: Last row in transformation matrix must be [0 0 1]'
  'symbol(3, m)', 'symbol: Symbol name must be a string'
  'symbol(''s'', m)', ['symbol' connect(8:end)]
  'layersel(3)', 'layersel: Layer name must be a string'
  'layersel()', 'layersel: Layer: 1 input variable required (layername) '
};
% Checks of the workspace struct, in front of the segment.
structs = {
  'clear -global; Lomira = 1', invalid
  'Lomira = struct(''datasize'', 1024, ''layer'', 0)', invalid
  'Lomira = struct(''size'', 1024, ''layer'', 0, ''layers'', layers)', 'polygon: Error: Missing datasize element'
  'Lomira = struct(''datasize'', 1024, ''layer'', [1 2], ''layers'', layers)', 'polygon: Error: Invalid layer'
  'Lomira = struct(''datasize'', 1024, ''layer'', [''ab'';''cd''], ''layers'', layers)', 'polygon: Layer name must be a row vector'
  'Lomira = struct(''datasize'', 1024, ''layer'', 0, ''layers'', 1)', 'polygon: Error: Invalid layers array. Each layer structure should contain 2 fields, index and name'
  'Lomira = struct(''datasize'', 1024, ''layer'', 0, ''layers'', struct(''index'', {}, ''name'', {}))', 'polygon: Error: The layout has no layers: add a layer in Lomira, then run the script again'
  'Lomira = good; Lomira.layer = 7', 'polygon: Error: Invalid layer name or index'
  'Lomira = good; Lomira.layer = ''metal''', 'polygon: Error: Invalid layer name or index'
  'Lomira = good; Lomira.layer = ''Metal1''', 'polygon: Error: Invalid layer name or index'
  'Lomira = good; Lomira.layer = 300', 'polygon: Error: Invalid layer name or index'
  'Lomira = good; Lomira.layer = ''Far''', 'polygon: Error: Invalid layer name or index'
  'Lomira = good; Lomira.layer = 4.6', connect
  'Lomira = good; Lomira.layer = ''Metal''', connect
  'Lomira = good; layersel(''#256'')', 'polygon: Error: Invalid layer name or index'
};
failures = 0;
function failures = check(code, expected, setup, failures)
  message = '';
  try
    evalin('base', [setup ';']);
    evalin('base', [code ';']);
  catch err
    message = err.message;
  end
  if !strcmp(message, expected)
    printf('%s\n  expected: "%s"\n  got:      "%s"\n', code, expected, message);
    failures += 1;
  end
end
for i = 1:rows(cases)
  failures = check(cases{i, 1}, cases{i, 2}, 'Lomira = good', failures);
end
for i = 1:rows(structs)
  failures = check('polygon([0 0;1 0;1 1])', structs{i, 2}, structs{i, 1}, failures);
end
% layersel: numbers up to 255 and at most four characters, everything else is a name.
texts = {'#0', 0; '#42', 42; '#255', 255; '#5a', 5; '#256', '#256'; '#1234', '#1234'; '#', '#'; '#x', '#x'; 'Metal', 'Metal';
         'it''s', 'it''s'; repmat('n', 1, 120), repmat('n', 1, 120)};
for i = 1:rows(texts)
  Lomira = good;
  layersel(texts{i, 1});
  if !isequal(Lomira.layer, texts{i, 2})
    printf('layersel(''%s'') set %s\n', texts{i, 1}, disp(Lomira.layer));
    failures += 1;
  end
end
if failures
  exit(1);
end
printf('all %d checks passed\n', rows(cases) + rows(structs) + rows(texts));
