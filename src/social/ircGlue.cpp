/*
 * Connects the IRC library's events to the engine and gives scripts named console variables for
 * handler answers, priorities and numeric replies. Initialisation writes the variables, then
 * installs one handler for made connections, one for failed ones, and the default handler. A made
 * connection is answered with the registration lines built from the server's attached info; a
 * failed one drops that info and tells the owning script object. The owner is passed along as an
 * object id and looked up on the main thread, since the failure may be raised on another thread.
 * The two stored handler ids let shutdown remove what was installed.
 */
#include "social/ircGlue.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEvents.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "platform/threads/thread.h"
#include "social/ircObject.h"
#include "social/tiCore.h"

namespace
{
// One console variable to write: its name as scripts see it, and its integer value. Both tables
// below use it, so one loop form serves each.
struct Constant
{
   const char* name;
   S32 value;
};

// The values come from the library's own constants, so scripts and the library agree on them even
// if their numbers change.
const Constant HandlerConstants[] = {
    {"EH_CONTINUE", tiCore::EH_CONTINUE},
    {"EH_DID_DISPLAY", tiCore::EH_DID_DISPLAY},
    {"EH_BLOCK_DISPLAY", tiCore::EH_BLOCK_DISPLAY},
    {"EH_BLOCK_EVERYTHING", tiCore::EH_BLOCK_EVERYTHING},
    {"PRI_LOWEST", tiCore::PRI_LOWEST},
    {"PRI_INTERNAL", tiCore::PRI_INTERNAL},
    {"PRI_DISPLAY", tiCore::PRI_DISPLAY},
    {"PRI_INTERNALHI", tiCore::PRI_INTERNALHI},
    {"PRI_HIGH", tiCore::PRI_HIGH},
};

// Maps names to numbers for writing only, so the order of rows carries no meaning: 315 stands
// after 352, for example. Several names may share a number, as RPL_PROTOCTL and RPL_ISUPPORT do
// with 5, and RPL_WHOISBOT and RPL_UNRWHOISBOT with 335. A name must not appear with two different
// numbers, because the later row would overwrite the earlier one.
const Constant NumericReplies[] = {
    {"RPL_WELCOME", 1},
    {"RPL_YOURHOST", 2},
    {"RPL_CREATED", 3},
    {"RPL_MYINFO", 4},
    {"RPL_PROTOCTL", 5},
    {"RPL_ISUPPORT", 5},
    {"ERR_NOSUCHNICK", 401},
    {"ERR_NOSUCHSERVER", 402},
    {"ERR_NOSUCHCHANNEL", 403},
    {"ERR_CANNOTSENDTOCHAN", 404},
    {"ERR_TOOMANYCHANNELS", 405},
    {"ERR_WASNOSUCHNICK", 406},
    {"ERR_TOOMANYTARGETS", 407},
    {"ERR_NOSUCHSERVICE", 408},
    {"ERR_NOORIGIN", 409},
    {"ERR_NORECIPIENT", 411},
    {"ERR_NOTEXTTOSEND", 412},
    {"ERR_NOTOPLEVEL", 413},
    {"ERR_WILDTOPLEVEL", 414},
    {"ERR_UNKNOWNCOMMAND", 421},
    {"ERR_NOMOTD", 422},
    {"ERR_NOADMININFO", 423},
    {"ERR_FILEERROR", 424},
    {"ERR_NOOPERMOTD", 425},
    {"ERR_NONICKNAMEGIVEN", 431},
    {"ERR_ERRONEUSNICKNAME", 432},
    {"ERR_NICKNAMEINUSE", 433},
    {"ERR_NORULES", 434},
    {"ERR_SERVICECONFUSED", 435},
    {"ERR_NICKCOLLISION", 436},
    {"ERR_BANNICKCHANGE", 437},
    {"ERR_NCHANGETOOFAST", 438},
    {"ERR_TARGETTOOFAST", 439},
    {"ERR_SERVICESDOWN", 440},
    {"ERR_USERNOTINCHANNEL", 441},
    {"ERR_NOTONCHANNEL", 442},
    {"ERR_USERONCHANNEL", 443},
    {"ERR_NOLOGIN", 444},
    {"ERR_SUMMONDISABLED", 445},
    {"ERR_USERSDISABLED", 446},
    {"ERR_NONICKCHANGE", 447},
    {"ERR_NOTREGISTERED", 451},
    {"ERR_HOSTILENAME", 455},
    {"ERR_NOHIDING", 459},
    {"ERR_NOTFORHALFOPS", 460},
    {"ERR_NEEDMOREPARAMS", 461},
    {"ERR_ALREADYREGISTRED", 462},
    {"ERR_NOPERMFORHOST", 463},
    {"ERR_PASSWDMISMATCH", 464},
    {"ERR_YOUREBANNEDCREEP", 465},
    {"ERR_YOUWILLBEBANNED", 466},
    {"ERR_KEYSET", 467},
    {"ERR_ONLYSERVERSCANCHANGE", 468},
    {"ERR_LINKSET", 469},
    {"ERR_LINKCHANNEL", 470},
    {"ERR_CHANNELISFULL", 471},
    {"ERR_UNKNOWNMODE", 472},
    {"ERR_INVITEONLYCHAN", 473},
    {"ERR_BANNEDFROMCHAN", 474},
    {"ERR_BADCHANNELKEY", 475},
    {"ERR_BADCHANMASK", 476},
    {"ERR_NEEDREGGEDNICK", 477},
    {"ERR_BANLISTFULL", 478},
    {"ERR_LINKFAIL", 479},
    {"ERR_CANNOTKNOCK", 480},
    {"ERR_NOPRIVILEGES", 481},
    {"ERR_CHANOPRIVSNEEDED", 482},
    {"ERR_CANTKILLSERVER", 483},
    {"ERR_ATTACKDENY", 484},
    {"ERR_KILLDENY", 485},
    {"ERR_HTMDISABLED", 486},
    {"ERR_NOOPERHOST", 491},
    {"ERR_NOSERVICEHOST", 492},
    {"ERR_UMODEUNKNOWNFLAG", 501},
    {"ERR_USERSDONTMATCH", 502},
    {"ERR_SILELISTFULL", 511},
    {"ERR_TOOMANYWATCH", 512},
    {"ERR_NEEDPONG", 513},
    {"ERR_NOINVITE", 518},
    {"ERR_ADMONLY", 519},
    {"ERR_OPERONLY", 520},
    {"ERR_LISTSYNTAX", 521},
    {"RPL_NONE", 300},
    {"RPL_AWAY", 301},
    {"RPL_USERHOST", 302},
    {"RPL_ISON", 303},
    {"RPL_TEXT", 304},
    {"RPL_UNAWAY", 305},
    {"RPL_NOWAWAY", 306},
    {"RPL_WHOISREGNICK", 307},
    {"RPL_RULESSTART", 308},
    {"RPL_ENDOFRULES", 309},
    {"RPL_WHOISHELPOP", 310},
    {"RPL_WHOISUSER", 311},
    {"RPL_WHOISSERVER", 312},
    {"RPL_WHOISOPERATOR", 313},
    {"RPL_WHOWASUSER", 314},
    {"RPL_ENDOFWHOWAS", 369},
    {"RPL_WHOISCHANOP", 316},
    {"RPL_WHOISIDLE", 317},
    {"RPL_ENDOFWHOIS", 318},
    {"RPL_WHOISCHANNELS", 319},
    {"RPL_WHOISSPECIAL", 320},
    {"RPL_LISTSTART", 321},
    {"RPL_LIST", 322},
    {"RPL_LISTEND", 323},
    {"RPL_CHANNELMODEIS", 324},
    {"RPL_CREATIONTIME", 329},
    {"RPL_NOTOPIC", 331},
    {"RPL_TOPIC", 332},
    {"RPL_TOPICWHOTIME", 333},
    {"RPL_LISTSYNTAX", 334},
    {"RPL_WHOISBOT", 335},
    {"RPL_INVITING", 341},
    {"RPL_SUMMONING", 342},
    {"RPL_VERSION", 351},
    {"RPL_WHOREPLY", 352},
    {"RPL_ENDOFWHO", 315},
    {"RPL_NAMEREPLY", 353},
    {"RPL_ENDOFNAMES", 366},
    {"RPL_INVITELIST", 346},
    {"RPL_ENDOFINVITELIST", 347},
    {"RPL_EXLIST", 348},
    {"RPL_ENDOFEXLIST", 349},
    {"RPL_KILLDONE", 361},
    {"RPL_CLOSING", 362},
    {"RPL_CLOSEEND", 363},
    {"RPL_LINKS", 364},
    {"RPL_ENDOFLINKS", 365},
    {"RPL_BANLIST", 367},
    {"RPL_ENDOFBANLIST", 368},
    {"RPL_INFO", 371},
    {"RPL_MOTD", 372},
    {"RPL_INFOSTART", 373},
    {"RPL_ENDOFINFO", 374},
    {"RPL_MOTDSTART", 375},
    {"RPL_ENDOFMOTD", 376},
    {"RPL_WHOISHOST", 378},
    {"RPL_WHOISMODES", 379},
    {"RPL_YOUREOPER", 381},
    {"RPL_REHASHING", 382},
    {"RPL_YOURESERVICE", 383},
    {"RPL_MYPORTIS", 384},
    {"RPL_NOTOPERANYMORE", 385},
    {"RPL_QLIST", 386},
    {"RPL_ENDOFQLIST", 387},
    {"RPL_ALIST", 388},
    {"RPL_ENDOFALIST", 389},
    {"RPL_TIME", 391},
    {"RPL_USERSSTART", 392},
    {"RPL_USERS", 393},
    {"RPL_ENDOFUSERS", 394},
    {"RPL_NOUSERS", 395},
    {"RPL_TRACELINK", 200},
    {"RPL_TRACECONNECTING", 201},
    {"RPL_TRACEHANDSHAKE", 202},
    {"RPL_TRACEUNKNOWN", 203},
    {"RPL_TRACEOPERATOR", 204},
    {"RPL_TRACEUSER", 205},
    {"RPL_TRACESERVER", 206},
    {"RPL_TRACESERVICE", 207},
    {"RPL_TRACENEWTYPE", 208},
    {"RPL_TRACECLASS", 209},
    {"RPL_STATSLINKINFO", 211},
    {"RPL_STATSCOMMANDS", 212},
    {"RPL_STATSCLINE", 213},
    {"RPL_STATSOLDNLINE", 214},
    {"RPL_STATSILINE", 215},
    {"RPL_STATSKLINE", 216},
    {"RPL_STATSQLINE", 217},
    {"RPL_STATSYLINE", 218},
    {"RPL_ENDOFSTATS", 219},
    {"RPL_STATSBLINE", 220},
    {"RPL_UMODEIS", 221},
    {"RPL_SQLINE_NICK", 222},
    {"RPL_STATSGLINE", 223},
    {"RPL_STATSTLINE", 224},
    {"RPL_STATSELINE", 225},
    {"RPL_STATSNLINE", 226},
    {"RPL_STATSVLINE", 227},
    {"RPL_SERVICEINFO", 231},
    {"RPL_RULES", 232},
    {"RPL_SERVICE", 233},
    {"RPL_SERVLIST", 234},
    {"RPL_SERVLISTEND", 235},
    {"RPL_STATSLLINE", 241},
    {"RPL_STATSUPTIME", 242},
    {"RPL_STATSOLINE", 243},
    {"RPL_STATSHLINE", 244},
    {"RPL_STATSSLINE", 245},
    {"RPL_STATSXLINE", 247},
    {"RPL_STATSULINE", 248},
    {"RPL_STATSDEBUG", 249},
    {"RPL_STATSCONN", 250},
    {"RPL_LUSERCLIENT", 251},
    {"RPL_LUSEROP", 252},
    {"RPL_LUSERUNKNOWN", 253},
    {"RPL_LUSERCHANNELS", 254},
    {"RPL_LUSERME", 255},
    {"RPL_ADMINME", 256},
    {"RPL_ADMINLOC1", 257},
    {"RPL_ADMINLOC2", 258},
    {"RPL_ADMINEMAIL", 259},
    {"RPL_TRACELOG", 261},
    {"RPL_LOCALUSERS", 265},
    {"RPL_GLOBALUSERS", 266},
    {"RPL_SILELIST", 271},
    {"RPL_ENDOFSILELIST", 272},
    {"RPL_STATSDLINE", 275},
    {"RPL_HELPHDR", 290},
    {"RPL_HELPOP", 291},
    {"RPL_HELPTLR", 292},
    {"RPL_HELPHLP", 293},
    {"RPL_HELPFWD", 294},
    {"RPL_HELPIGN", 295},
    {"RPL_MAP", 6},
    {"RPL_MAPMORE", 610},
    {"RPL_MAPEND", 7},
    {"RPL_LOGON", 600},
    {"RPL_LOGOFF", 601},
    {"RPL_WATCHOFF", 602},
    {"RPL_WATCHSTAT", 603},
    {"RPL_NOWON", 604},
    {"RPL_NOWOFF", 605},
    {"RPL_WATCHLIST", 606},
    {"RPL_ENDOFWATCHLIST", 607},
    {"RPL_DUMPING", 640},
    {"RPL_DUMPRPL", 641},
    {"RPL_EODUMP", 642},
    {"ERR_NUMERICERR", 999},
    {"RPL_ULTWHOISMODES", 615},
    {"RPL_ULTWHOISHOST", 616},
    {"RPL_ULTWHOISBOT", 617},
    {"RPL_UNRWHOISBOT", 335},
};

// -1 means that no handler is installed; shutdown treats 0 and above as ids to remove.
S32 gConnectHandlerId = -1;
S32 gFailHandlerId = -1;

/// Calls "onFailConnect" on the IRC object with that id on the main thread, if it still exists.
class FailConnectEvent : public SimEvent
{
public:
   // Takes the id rather than a pointer, because the object may be deleted between queueing and
   // firing.
   explicit FailConnectEvent(SimObjectId owner) : mOwner(owner) {}
   // The object the event was queued on is ignored; the call goes to the owner looked up by id.
   void fire(SimObject*) override { callFailConnect(mOwner); }

   // Static so that a failure raised on the main thread can make the same call without creating an
   // event.
   static void callFailConnect(SimObjectId owner)
   {
      // A failed lookup and an object of another class both end as null in the cast, and then
      // nothing is called.
      if (IRCObject* object = dynamic_cast<IRCObject*>(Sim::objectById(owner)))
         Con::executeMethod0(object, "onFailConnect");
   }

private:
   SimObjectId mOwner;
};

/// Registers the client: NICK, then USER, from the connection info of the connect step.
S32 onGlueConnect(tiCore::TinyIRCEvent* event, void*)
{
   // The handler signature carries the base event type, so the server is reachable only after this
   // cast; an event of another kind falls through to the test below as a null server.
   tiCore::IRCEvent* ircEvent = dynamic_cast<tiCore::IRCEvent*>(event);
   tiCore::Server* server = ircEvent ? ircEvent->server : nullptr;
   // A server without an owner or without attached info is left alone: there would be no nickname
   // or user name to register with.
   if (!server || !server->ownerId.load() || !server->hasAttachedInfo())
      return tiCore::EH_CONTINUE;
   // Held as a local object, so all the lines below are built from the same details.
   tiCore::ConnectDetails info = server->attachedInfo();
   server->setName(info.serverName.chars());
   server->sendLine("NICK %s", info.nickname.chars());
   // The colon marks the last IRC parameter, which may contain blanks: user name "player" and user
   // info "Some Player" give "USER player 0 * :Some Player".
   server->sendLine("USER %s 0 * :%s", info.username.chars(), info.userInfo.chars());
   return tiCore::EH_CONTINUE;
}

// Drops the connection info and reports the failure to the owner. On the main thread the script
// callback runs before this handler returns; from any other thread it is queued on the root group,
// one time unit past the current target time, so that script code runs on the main thread only.
S32 onGlueFail(tiCore::TinyIRCEvent* event, void*)
{
   tiCore::IRCEvent* ircEvent = dynamic_cast<tiCore::IRCEvent*>(event);
   tiCore::Server* server = ircEvent ? ircEvent->server : nullptr;
   // Loaded once into a local, so the test for 0 and the later report use the same id even if the
   // owner changes in between.
   SimObjectId owner = server ? server->ownerId.load() : 0;
   if (!owner)
      return tiCore::EH_CONTINUE;
   // Reached only with an owner set: a server without one keeps its info. It comes before the
   // report, so a callback made directly already finds the info detached.
   server->detachInfo();
   // The object is looked up again on the main thread: it may be deleted meanwhile.
   if (isMainThread())
      FailConnectEvent::callFailConnect(owner);
   else
      Sim::queueEvent(Sim::rootGroup(), new FailConnectEvent(owner), Sim::targetTime() + 1);
   // Returned whether or not an owner was found, so the answer does not reveal whether the failure
   // was reported.
   return tiCore::EH_CONTINUE;
}
} // namespace

// Can be called again: it writes the same names and puts back any value a script has changed.
void registerIRCConstants()
{
   for (const Constant& constant : HandlerConstants)
      Con::writeIntVariable(constant.name, constant.value);
   for (const Constant& constant : NumericReplies)
      Con::writeIntVariable(constant.name, constant.value);
}

// Call it once before each shutdown. A second call would overwrite both ids, and the first pair of
// handlers could then no longer be removed from here. The result is true on every call, so it does
// not tell whether the handlers were accepted.
bool initIRCGlue()
{
   registerIRCConstants();
   // Both handlers are added with the display flag off and no context, since they find all they
   // need through the event's server.
   gConnectHandlerId =
       tiCore::addEventHandler("IRC.Connect", false, tiCore::PRI_INTERNALHI, onGlueConnect, nullptr);
   gFailHandlerId = tiCore::addEventHandler("IRC.Fail", false, tiCore::PRI_INTERNALHI, onGlueFail, nullptr);
   // Unlike the two handlers above, this one has no id; it is removed by setting null.
   tiCore::setDefaultEventHandler(defaultScriptEventHandler);
   return true;
}

void shutdownIRCGlue()
{
   // Each id is tested by itself, so a handler that was not installed does not keep the other from
   // being removed.
   if (gConnectHandlerId >= 0)
      tiCore::removeEventHandler("IRC.Connect", gConnectHandlerId);
   if (gFailHandlerId >= 0)
      tiCore::removeEventHandler("IRC.Fail", gFailHandlerId);
   // Resetting the ids makes a second shutdown skip the removals, and a later initialisation
   // starts from the same state as the first.
   gConnectHandlerId = -1;
   gFailHandlerId = -1;
   // Cleared even when no ids were stored. The console variables stay as they are.
   tiCore::setDefaultEventHandler(nullptr);
}
