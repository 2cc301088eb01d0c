/*
 * Stamps statements with the lexer's file and links them into chains that end in null.
 */
#include "console/ast.h"

#include "console/scriptLexer.h"

StmtNode::StmtNode(S32 line) : fileName(ScriptLexer::currentFile()), line(line) {}

void StmtNode::appendNode(StmtNode* node)
{
   StmtNode* last = this;
   while (last->next)
      last = last->next;
   last->next = node;
}
