#include "sim/components/dynamicConsoleMethodComponent.h"

#include "console/consoleCalls.h"
#include "console/simClassRunCast.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"

#include <cstdarg>

IMPLEMENT_CO_NETOBJECT_V1(DynamicConsoleMethodComponent);
SIM_REF_TYPE(DynamicConsoleMethodComponent);
DefineSimCreateExport(DynamicConsoleMethodComponent);
ConsoleDocClass(
    DynamicConsoleMethodComponent,
    "@brief Console object used for calling methods defined in script, from within other classes.\n\n"
    "@internal");

namespace
{
/// The console's method calls route through here to a DynamicConsoleMethodComponent's children;
/// false when the routed methods deleted the object.
/// Every script method call asks: objects of one class come in runs, so the class is remembered.
SimClassRunCast<DynamicConsoleMethodComponent> gAsComponent;

bool routesToComponents(SimObject* object)
{
   return gAsComponent(object) != nullptr;
}

bool routeToComponents(SimObject* object, S32 argc, const char** argv)
{
   DynamicConsoleMethodComponent* component = gAsComponent(object);
   if (!component)
      return true;
   SimObjectPtr<SimObject> alive = object;
   component->dispatchArgList(argc, argv, false);
   return alive;
}

struct RouterInstaller
{
   RouterInstaller() { Con::setComponentRouter(routeToComponents, routesToComponents); }
} gRouterInstaller;
} // namespace

bool DynamicConsoleMethodComponent::handlesConsoleMethod(const char* methodName, S32* routing)
{
   if (hasMethod(methodName))
   {
      *routing = -1;
      return true;
   }
   for (SimComponent* child : snapshotComponents())
      if (child && child->hasMethod(methodName))
      {
         *routing = -2;
         return true;
      }
   return false;
}

const char* DynamicConsoleMethodComponent::dispatchToComponents(S32 argc, const char** argv, bool callThis)
{
   StringTableEntry methodName = gInternTable->intern(argv[0]);
   // A routed method may delete this object.
   SimObjectPtr<SimObject> self = this;
   if (getComponentCount() > 0)
   {
      ComponentList children = snapshotComponents();
      for (U32 i = children.size(); i-- > 0;)
      {
         argv[0] = methodName;
         SimComponent* child = children[i];
         if (child && child->isEnabled())
            Con::execute(child, argc, argv, false);
      }
   }
   argv[0] = methodName;
   return callThis && self ? Con::execute(this, argc, argv, true) : "";
}

const char* DynamicConsoleMethodComponent::dispatchArgList(S32 argc, const char** argv, bool callThis)
{
   return dispatchToComponents(argc, argv, callThis);
}

const char* DynamicConsoleMethodComponent::dispatchVarArgs(S32 argc, const char* methodName, ...)
{
   if (argc < 2 || argc > S32(StringStack::MaxArgs))
      return "";
   const char* argv[StringStack::MaxArgs];
   argv[0] = methodName;
   argv[1] = getIdString();
   va_list texts;
   va_start(texts, methodName);
   for (S32 i = 2; i < argc; i++)
      argv[i] = va_arg(texts, const char*);
   va_end(texts);
   return dispatchArgList(argc, argv, true);
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, void, 3, 64, "")
{
   // The receivers see the method name, their own id and the arguments after the name, as a
   // direct call would give them.
   const char* routed[64];
   routed[0] = argv[2];
   routed[1] = object->getIdString();
   for (S32 i = 3; i < argc; i++)
      routed[i - 1] = argv[i];
   object->dispatchArgList(argc - 1, routed, true);
}
