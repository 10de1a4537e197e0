// Reports PowerShell syntax errors: exit 1 and one line per error.
import Parser from 'tree-sitter';
import PowerShell from 'tree-sitter-powershell';
import { readFileSync } from 'node:fs';
const parser = new Parser();
parser.setLanguage(PowerShell);
let failed = false;
for (const file of process.argv.slice(2)) {
  const tree = parser.parse(readFileSync(file, 'utf8'));
  const walk = (n) => {
    if (n.type === 'ERROR' || n.isMissing) {
      failed = true;
      console.log(`${file}:${n.startPosition.row + 1}:${n.startPosition.column + 1}: syntax error near ${JSON.stringify(n.text.slice(0, 40))}`);
    }
    for (const c of n.children) walk(c);
  };
  walk(tree.rootNode);
}
process.exit(failed ? 1 : 0);
