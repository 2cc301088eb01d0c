#pragma once

// Documentation fragments: static records that document something without a registration of its
// own (a module, a script-defined function, notes on a class). dumpEngineDocs writes them into the
// engine documentation file: global fragments first, class fragments inside their class.
//
//    static DocFragment sSpawnDoc("Global function used for spawning any type of object.",
//                                 nullptr, "bool spawnObject(class [, dataBlock, name, properties,
//                                 script]);");

class DocFragment
{
public:
   /// 'className' null for a global fragment; 'definition' may be null.
   DocFragment(const char* text, const char* className = nullptr, const char* definition = nullptr);
   DocFragment(const DocFragment&) = delete;
   DocFragment& operator=(const DocFragment&) = delete;

   const char* className() const { return mClassName; }
   const char* definition() const { return mDefinition; }
   const char* text() const { return mText; }
   DocFragment* next() const { return mNext; }

   /// The newest fragment; each new one goes to the head of the list.
   static DocFragment* first();

private:
   const char* mClassName;
   const char* mDefinition;
   const char* mText;
   DocFragment* mNext;
};
