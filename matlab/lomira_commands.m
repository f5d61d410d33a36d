function h = lomira_commands()
% lomira_commands(): handles of the editor's seven commands and of lomira_builtin, as found
% from private/, where this file lies (copied there by the build); lomira_run takes them
% before the script runs.
  h = struct('polygon', @polygon, 'wire', @wire, 'text', @text, 'box', @box, 'ring', @ring, ...
             'symbol', @symbol, 'layersel', @layersel, 'lomira_builtin', @lomira_builtin);
end
